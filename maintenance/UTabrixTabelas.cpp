#include "maintenance/UTabrixTabelas.h"

#include "kit/Accessibility.h"
#include "maintenance/AnalogClock.h"
#include "kit/Clock.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "kit/RotinasGerais.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {

const QString BackupTable = QStringLiteral("Backup.Db");
const QString KeyViolationTable = QStringLiteral("KEYVIOL.DB");
const QString ProblemTable = QStringLiteral("PROBLEM.DB");

class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

QProgressBar *phaseBar(const QString &name, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

QLabel *statusLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(360);
    return label;
}

} // namespace

TBDEUtil::TBDEUtil(const AliasSettings &settings)
    : m_utility(settings)
{
    TableUtility::Handle handle = 0;
    m_startError = m_utility.init(&handle);
    if (!m_startError.isError())
        m_handle = handle;
}

TBDEUtil::~TBDEUtil()
{
    if (m_handle)
        m_utility.exit(*m_handle);
}

DataError TBDEUtil::renew()
{
    if (m_handle) {
        const DataError error = m_utility.exit(*m_handle);
        if (error.isError())
            return error;
        m_handle.reset();
    }
    TableUtility::Handle handle = 0;
    const DataError error = m_utility.init(&handle);
    if (!error.isError())
        m_handle = handle;
    return error;
}

TFormTabrix::TFormTabrix(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint)
{
    using namespace Layouting;
    setObjectName(QStringLiteral("FormTabrix"));
    setWindowTitle(QStringLiteral("Manutenção do sistema :: Tervane"));

    m_barra1 = phaseBar(QStringLiteral("Barra1"), this);
    m_relogio = new AnalogClock(this);
    m_relogio->setObjectName(QStringLiteral("Relogio"));
    m_relogio->setTime(Clock::now().time());
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);
    m_pbHeader = phaseBar(QStringLiteral("PBHeader"), this);
    m_pbIndexes = phaseBar(QStringLiteral("PBIndexes"), this);
    m_pbData = phaseBar(QStringLiteral("PBData"), this);
    m_pbRebuild = phaseBar(QStringLiteral("PBRebuild"), this);
    m_tabelaLB = statusLabel(QStringLiteral("TabelaLB"), this);
    m_messageLB = statusLabel(QStringLiteral("MessageLB"), this);
    m_btIniciar = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("iniciar"), this);
    m_btIniciar->setObjectName(QStringLiteral("btIniciar"));
    m_btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    m_btFechar->setObjectName(QStringLiteral("btFechar"));

    Column {
        group(QStringLiteral(" Progresso da manutenção "), Row { m_barra1, m_relogio }, QStringLiteral("GroupProgresso")),
        group(QStringLiteral(" Status "),
              Form { "Cabeçalho: ", m_pbHeader, "Índices:", m_pbIndexes, "Dados: ", m_pbData,
                     "Compactação: ", m_pbRebuild },
              QStringLiteral("GroupStatus")),
        group(QStringLiteral(" Tabela "), Column { m_tabelaLB }, QStringLiteral("GroupTabela")),
        group(QStringLiteral(" Mensagens "), Column { m_messageLB }, QStringLiteral("GroupMensagens")),
        Row { Stretch(), m_btIniciar, m_btFechar },
    }.attachTo(this);
    setFixedSize(sizeHint());
    Accessibility::nameControls(this);

    auto *keys = new KeyPreview(this);
    // Esc is "&Fechar": it acts only while the button is enabled, never during a run.
    keys->bindKey(Qt::Key_Escape, m_btFechar);

    connect(m_btIniciar, &QPushButton::clicked, this, &TFormTabrix::btIniciarClick);
    connect(m_btFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(m_timer1, &QTimer::timeout, this, [this] { m_relogio->setTime(Clock::now().time()); });
    m_timer1->start();

    m_util = std::make_unique<TBDEUtil>(AliasSettings::load());
    if (!m_util->hasHandle()) {
        MostraErro(m_util->startError().text, this);
        m_btIniciar->setEnabled(false);
    } else if (const DataError error = m_util->utility().tableNames(m_util->handle(), &m_tables); error.isError()) {
        MostraErro(error.text, this);
    }
    clearStatus();
}

TFormTabrix::~TFormTabrix() = default;

QString TFormTabrix::verificationText(int errorLevel)
{
    switch (errorLevel) {
    case TableUtility::NoErrors:
    case TableUtility::Repairable:
        return QStringLiteral("Verificação efetuada com sucesso.");
    case TableUtility::NotCompleted:
        return QStringLiteral("Verificação não pode ser completada.");
    case TableUtility::CheckManually:
        return QStringLiteral("Tabela deve ser verificada manualmente.");
    case TableUtility::CannotRebuild:
        return QStringLiteral("Tabela não pode ser reindexada.");
    default:
        return QStringLiteral("Verificação sem sucesso.");
    }
}

void TFormTabrix::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_warned)
        return;
    m_warned = true;
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Mensagem(QStringLiteral("Importante! Para executar esta\n"
                            "operação é necessário que não haja\n"
                            "nenhum usuário utilizando o sistema."),
             this);
}

void TFormTabrix::closeEvent(QCloseEvent *event)
{
    // The run holds tables locked and half rebuilt; it ends on its own.
    if (m_running)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TFormTabrix::clearStatus()
{
    for (QProgressBar *bar : {m_pbHeader, m_pbIndexes, m_pbData, m_pbRebuild})
        bar->setValue(0);
    m_tabelaLB->clear();
    m_messageLB->clear();
    m_messageLB->setToolTip(QString());
}

void TFormTabrix::setButtonsEnabled(bool enabled)
{
    m_btIniciar->setEnabled(enabled && m_util->hasHandle());
    m_btFechar->setEnabled(enabled);
}

void TFormTabrix::CallbackProgress(int percent, int phase)
{
    QProgressBar *bar = nullptr;
    switch (phase) {
    case TableUtility::Header:
        bar = m_pbHeader;
        break;
    case TableUtility::Indexes:
        bar = m_pbIndexes;
        break;
    case TableUtility::Data:
        bar = m_pbData;
        break;
    case TableUtility::Rebuild:
        bar = m_pbRebuild;
        break;
    default:
        return;
    }
    bar->setValue(qBound(0, percent, 100));
    bar->repaint();
}

void TFormTabrix::btIniciarClick()
{
    m_running = true;
    setButtonsEnabled(false);
    m_barra1->setValue(0);
    for (const QString &table : std::as_const(m_tables)) {
        const DataError error = maintainTable(table);
        m_util->utility().setProgress({});
        if (error.isError()) {
            MostraErro(error.text, this);
            m_running = false;
            setButtonsEnabled(true);
            return;
        }
        m_barra1->setValue(qMin(m_barra1->maximum(), m_barra1->value() + 6));
    }
    m_barra1->setValue(100);
    m_messageLB->setText(QStringLiteral("Fim da manutenção das tabelas !"));
    m_running = false;
    setButtonsEnabled(true);
}

DataError TFormTabrix::maintainTable(const QString &table)
{
    TableUtility &utility = m_util->utility();
    {
        const BusyCursor busy;
        clearStatus();
        m_tabelaLB->setText(table);
        repaint();
        if (const DataError error = m_util->renew(); error.isError())
            return error;
        utility.setProgress([this](int percent, int phase) { CallbackProgress(percent, phase); });
        int level = 0;
        const DataError verified = utility.verifyTable(m_util->handle(), table, &level);
        // A failed verification leaves the line empty; the rebuild's own verification decides.
        m_messageLB->setText(verified.isError() ? QString() : verificationText(level));
        m_messageLB->setToolTip(utility.findings().join(QLatin1Char('\n')));
        repaint();
    }
    return rebuildTable(table);
}

DataError TFormTabrix::rebuildTable(const QString &table)
{
    const BusyCursor busy;
    clearStatus();
    TableUtility &utility = m_util->utility();
    utility.setProgress({});
    if (const DataError error = m_util->renew(); error.isError())
        return error;
    utility.setProgress([this](int percent, int phase) { CallbackProgress(percent, phase); });
    int level = 0;
    if (const DataError error = utility.verifyTable(m_util->handle(), table, &level); error.isError())
        return error;

    DescriptorCounts counts;
    if (utility.descriptorCount(m_util->handle(), table, &counts).isError())
        return {};
    TableDescriptor descriptor;
    descriptor.counts = counts;
    descriptor.fields.resize(counts.fields);
    descriptor.indexes.resize(counts.indexes);
    if (utility.fillDescriptor(m_util->handle(), &descriptor, table).isError()) {
        MostraErro(QStringLiteral("Erro na compactação da tabela"), this);
        return {};
    }
    const DataError rebuilt = utility.rebuildTable(m_util->handle(), table, BackupTable, KeyViolationTable,
                                                   ProblemTable, descriptor);
    m_messageLB->setText(rebuilt.isError() ? QStringLiteral("Reindexação sem sucesso.")
                                           : QStringLiteral("Reindexação efetuada com suscesso."));
    m_messageLB->setToolTip(rebuilt.text);
    repaint();
    return {};
}
