/*
 * A maintenance window that verifies and rebuilds, in order, every table of the configured
 * location. TBDEUtil wraps a TableUtility with one session handle and renews that session before
 * each verification. For each table loaded at construction, btIniciarClick calls maintainTable,
 * which verifies and records the outcome, then rebuildTable, which verifies again, sizes and fills
 * a descriptor and rebuilds. Progress callbacks drive four phase bars. During a run, an
 * application-wide event filter drops input to this window and closing is refused; the run stops
 * at the first error a table returns.
 */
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
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

using namespace Kit;
using namespace Data;

namespace {

// Names given to the rebuild for its work tables; TableUtility keeps only each one's lowered base
// name.
const QString BackupTable = QStringLiteral("Backup.Db");
const QString KeyViolationTable = QStringLiteral("KEYVIOL.DB");
const QString ProblemTable = QStringLiteral("PROBLEM.DB");

// Shows the wait cursor for one scope and restores it on every exit, early returns included.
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

// A failed init is kept in m_startError and leaves m_handle empty, which the form checks through
// hasHandle.
TBDEUtil::TBDEUtil(const AliasSettings &settings)
    : m_utility(settings)
{
    TableUtility::Handle handle = 0;
    m_startError = m_utility.init(&handle);
    if (!m_startError.isError())
        m_handle = handle;
}

// Any error from closing the session is ignored here.
TBDEUtil::~TBDEUtil()
{
    if (m_handle)
        m_utility.exit(*m_handle);
}

// A fresh session means a new open of the database. If exit fails, the old handle stays; if init
// fails, no handle remains and hasHandle turns false.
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
    m_resultados = new QListWidget(this);
    m_resultados->setObjectName(QStringLiteral("lbResultados"));
    m_resultados->setAccessibleName(QStringLiteral("Resultados"));
    // Tall enough for eight lines of results.
    m_resultados->setMinimumHeight(m_resultados->fontMetrics().lineSpacing() * 8);
    m_resultados->setWordWrap(true);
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
        group(QStringLiteral(" Resultados "), Column { m_resultados }, QStringLiteral("GroupResultados")),
        Row { Stretch(), m_btIniciar, m_btFechar },
    }.attachTo(this);
    // The window is fixed at the layout's preferred size.
    setFixedSize(sizeHint());
    Accessibility::nameControls(this);

    auto *keys = new KeyPreview(this);
    // Esc is "&Fechar": it acts only while the button is enabled, never during a run.
    keys->bindKey(Qt::Key_Escape, m_btFechar);

    connect(m_btIniciar, &QPushButton::clicked, this, &TFormTabrix::btIniciarClick);
    connect(m_btFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(m_timer1, &QTimer::timeout, this, [this] { m_relogio->setTime(Clock::now().time()); });
    m_timer1->start();

    // Without a handle, Iniciar stays disabled for good, since setButtonsEnabled also requires
    // one. If listing tables fails, m_tables is left empty and a run maintains nothing.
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

// Levels 0 and 1 both read as success; any level not listed falls to the generic failure text.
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

// m_warned limits centering and the warning to the first show.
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

// While a run works, what the user types or clicks in this window is dropped, not queued for later:
// an Esc pressed meanwhile would otherwise close the window the moment the run ends.
bool TFormTabrix::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // Only widgets of this window are affected; other top-level windows, such as a message
        // box, still get input.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() == this)
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormTabrix::addResult(const QString &text)
{
    m_resultados->addItem(text);
    m_resultados->scrollToBottom();
    // The run is synchronous, so the list is painted now rather than when the event loop resumes.
    m_resultados->repaint();
}

void TFormTabrix::clearStatus()
{
    // Called before each table and each rebuild so bars and messages start from zero.
    for (QProgressBar *bar : {m_pbHeader, m_pbIndexes, m_pbData, m_pbRebuild})
        bar->setValue(0);
    m_tabelaLB->clear();
    m_messageLB->clear();
    m_messageLB->setToolTip(QString());
}

void TFormTabrix::setButtonsEnabled(bool enabled)
{
    // Iniciar needs a session handle as well as the enabled state.
    m_btIniciar->setEnabled(enabled && m_util->hasHandle());
    m_btFechar->setEnabled(enabled);
}

// Phases other than the four known ones are ignored, and percent is clamped to 0–100, so 120 shows
// as 100.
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
    // startRun makes the first rebuild of this run keep a new copy of the database.
    m_running = true;
    qApp->installEventFilter(this);
    setButtonsEnabled(false);
    m_barra1->setValue(0);
    m_resultados->clear();
    m_util->utility().startRun();
    const auto endRun = [this] {
        // Input that arrived during the run is delivered now, to the filter that drops it.
        QCoreApplication::processEvents();
        qApp->removeEventFilter(this);
        m_running = false;
        setButtonsEnabled(true);
    };
    for (const QString &table : std::as_const(m_tables)) {
        const DataError error = maintainTable(table);
        // The callback is removed after each table so nothing drives the bars between tables.
        m_util->utility().setProgress({});
        if (error.isError()) {
            // endRun runs before the modal error so the buttons are re-enabled and input is no
            // longer dropped once it closes.
            addResult(QStringLiteral("%1: manutenção interrompida – %2").arg(table, error.text));
            endRun();
            MostraErro(error.text, this);
            return;
        }
        // Each table adds 6, capped at the maximum: ten tables reach 60 before the final jump to
        // 100, and from the seventeenth on the bar stays full.
        m_barra1->setValue(qMin(m_barra1->maximum(), m_barra1->value() + 6));
    }
    m_barra1->setValue(100);
    m_messageLB->setText(QStringLiteral("Fim da manutenção das tabelas !"));
    endRun();
}

DataError TFormTabrix::maintainTable(const QString &table)
{
    TableUtility &utility = m_util->utility();
    {
        // The scope ends the wait cursor before rebuildTable sets its own.
        const BusyCursor busy;
        clearStatus();
        m_tabelaLB->setText(table);
        repaint();
        // Verification runs on a freshly opened session.
        if (const DataError error = m_util->renew(); error.isError())
            return error;
        utility.setProgress([this](int percent, int phase) { CallbackProgress(percent, phase); });
        int level = 0;
        const DataError verified = utility.verifyTable(m_util->handle(), table, &level);
        // A failed verification leaves the line empty; the rebuild's own verification decides.
        m_messageLB->setText(verified.isError() ? QString() : verificationText(level));
        // The tooltip carries the findings, one per line.
        m_messageLB->setToolTip(utility.findings().join(QLatin1Char('\n')));
        // Kept for the result line that rebuildTable writes.
        m_verified = verified.isError() ? QStringLiteral("verificação falhou (%1)").arg(verified.text)
                                        : QStringLiteral("nível %1, %2").arg(level).arg(verificationText(level));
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
    // The rebuild is preceded by a new verification on another fresh session; its level is not
    // used, but its error stops the run.
    if (const DataError error = utility.verifyTable(m_util->handle(), table, &level); error.isError())
        return error;

    DescriptorCounts counts;
    if (const DataError error = utility.descriptorCount(m_util->handle(), table, &counts); error.isError()) {
        // Descriptor errors are recorded and answered with success, so the run goes on with the
        // next table.
        addResult(QStringLiteral("%1: %2; deixada como está – %3").arg(table, m_verified, error.text));
        return {};
    }
    TableDescriptor descriptor;
    descriptor.counts = counts;
    // Sized before filling, since fillDescriptor refuses arrays whose sizes differ from the table.
    descriptor.fields.resize(counts.fields);
    descriptor.indexes.resize(counts.indexes);
    if (const DataError error = utility.fillDescriptor(m_util->handle(), &descriptor, table); error.isError()) {
        addResult(QStringLiteral("%1: %2; erro na compactação da tabela – %3").arg(table, m_verified, error.text));
        MostraErro(QStringLiteral("Erro na compactação da tabela"), this);
        return {};
    }
    const DataError rebuilt = utility.rebuildTable(m_util->handle(), table, BackupTable, KeyViolationTable,
                                                   ProblemTable, descriptor);
    m_messageLB->setText(rebuilt.isError() ? QStringLiteral("Reindexação sem sucesso.")
                                           : QStringLiteral("Reindexação efetuada com suscesso."));
    m_messageLB->setToolTip(rebuilt.text);
    QString outcome = rebuilt.isError() ? QStringLiteral("reindexação sem sucesso – %1").arg(rebuilt.text)
                                        : QStringLiteral("reindexação efetuada com sucesso");
    // The rebuild summary is appended only on success.
    if (!rebuilt.isError() && !utility.rebuildSummary().isEmpty())
        outcome += QStringLiteral(" (%1)").arg(utility.rebuildSummary());
    addResult(QStringLiteral("%1: %2; %3").arg(table, m_verified, outcome));
    repaint();
    return {};
}
