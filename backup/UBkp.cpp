/*
 * The backup window. After confirmation, "Copiar" loads the alias settings. On PostgreSQL it
 * starts an asynchronous dump and returns at once, with both buttons off until dumpFinished;
 * otherwise it copies the data directory synchronously, and the copier's callbacks drive the label
 * and the bar. Both paths share fileStarted's scaling of the bar by m_shift and succeeded's reset.
 * closeEvent refuses to close while a dump runs.
 */
#include "backup/UBkp.h"

#include "data/Alias.h"
#include "data/PrivateFiles.h"
#include "kit/RotinasGerais.h"
#include "kit/Accessibility.h"
#include "kit/MessageBoxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

using namespace Kit;
using namespace Data;

namespace {

// Label prefixes; fileStarted and dumpProgress append the file or database to them.
const QString CopiandoArquivo = QStringLiteral("Copiando arquivo: ");
const QString Copiando = QStringLiteral("Copiando ");

} // namespace

TFormBkp::TFormBkp(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormBkp"));
    setWindowTitle(QStringLiteral("Cópia de segurança do sistema Tervane"));

    auto *pasta = new QLabel(QStringLiteral("A cópia de segurança será feita na pasta ")
                                 + QDir::toNativeSeparators(WorkstationSettings::backupFolder()),
                             this);
    pasta->setObjectName(QStringLiteral("Label1"));
    m_msgCopia = new QLabel(CopiandoArquivo, this);
    m_msgCopia->setObjectName(QStringLiteral("msgCopia"));
    m_gaCopia = new QProgressBar(this);
    m_gaCopia->setObjectName(QStringLiteral("ga_copia"));
    m_gaCopia->setRange(0, 100);
    m_gaCopia->setValue(0);
    m_gaCopia->setTextVisible(false);
    m_btCopiar = new QPushButton(QStringLiteral("&Copiar"), this);
    m_btCopiar->setObjectName(QStringLiteral("btCopiar"));
    m_btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    m_btFechar->setObjectName(QStringLiteral("btFechar"));

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_btCopiar);
    botoes->addWidget(m_btFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pasta);
    layout->addWidget(m_msgCopia);
    layout->addWidget(m_gaCopia);
    layout->addLayout(botoes);
    setMinimumWidth(460);
    // Fixed at the laid-out size, no narrower than the 460 minimum set just above.
    setFixedSize(sizeHint().expandedTo(minimumSize()));
    Accessibility::nameControls(this);

    // What a run cut short left behind is no backup; the folder and its files are the user's alone.
    FileCopier::removeLeftovers(WorkstationSettings::backupFolder());
    PrivateFiles::tighten(WorkstationSettings::backupFolder());

    // The copier is a member of this window, so these callbacks never outlive `this`.
    m_copier.fileStarted = [this](const QString &source, qint64 size) { fileStarted(source, size); };
    m_copier.blockCopied = [this](qint64 bytes) { blockCopied(bytes); };
    connect(m_btCopiar, &QPushButton::clicked, this, &TFormBkp::btCopiarClick);
    connect(m_btFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_dump, &PostgresDump::progress, this, &TFormBkp::dumpProgress);
    connect(&m_dump, &PostgresDump::finished, this, &TFormBkp::dumpFinished);
}

void TFormBkp::btCopiarClick()
{
    // btCopiarClick is a public slot and can be called while a dump runs even though the button is
    // off; such a call returns without asking.
    if (m_dump.isRunning())
        return;
    MessageBoxRequest pergunta;
    pergunta.caption = QStringLiteral("Segurança");
    pergunta.text = QStringLiteral("Confirma a cópia ?");
    pergunta.icon = QMessageBox::Question;
    pergunta.buttons = QMessageBox::Yes | QMessageBox::No;
    pergunta.defaultButton = QMessageBox::Yes;
    pergunta.owner = this;
    if (MessageBoxes::show(pergunta) != QMessageBox::Yes)
        return;

    // Settings are read on every click, so a change of backend or folder takes effect without
    // reopening the window.
    const AliasSettings alias = AliasSettings::load();
    if (alias.backend == AliasSettings::Backend::Postgres) {
        startDump(alias);
        return;
    }
    // Fechar is off only around the synchronous copy and is back on before any error is shown.
    m_btFechar->setEnabled(false);
    const bool copied = m_copier.copyFolder(alias.dataDirectory, WorkstationSettings::backupFolder());
    m_btFechar->setEnabled(true);
    if (!copied) {
        MostraErro(m_copier.errorString(), this);
        return;
    }
    succeeded();
}

void TFormBkp::succeeded()
{
    // Restores a definite range, which also leaves the busy mode a dump may have set.
    m_gaCopia->setRange(0, 100);
    m_gaCopia->setValue(0);
    m_msgCopia->setText(Copiando);
    QApplication::beep();
    Mensagem(QStringLiteral("Backup efetuado com sucesso!"), this);
}

void TFormBkp::startDump(const AliasSettings &alias)
{
    m_btFechar->setEnabled(false);
    m_btCopiar->setEnabled(false);
    const QString folder = WorkstationSettings::backupFolder();
    // For database "tervane", empty host and port 5432 this reads "banco de dados tervane em
    // localhost:5432".
    m_dumpSource = QStringLiteral("banco de dados %1 em %2:%3")
                       .arg(alias.database, alias.host.isEmpty() ? QStringLiteral("localhost") : alias.host)
                       .arg(alias.port);
    // The previous backup's size is the best guess of this one's; without one the bar only shows activity.
    const qint64 previous = QFileInfo(PostgresDump::targetFile(folder, alias.database)).size();
    fileStarted(m_dumpSource, previous);
    // When there is no previous dump, QFileInfo answers 0; a (0,0) range overrides fileStarted's
    // minimum of 1 and makes the bar a busy indicator.
    if (previous == 0)
        m_gaCopia->setRange(0, 0);
    // A refused start goes through dumpFinished(false), which turns the buttons back on and shows
    // errorString().
    if (!m_dump.start(alias, folder))
        dumpFinished(false);
}

void TFormBkp::dumpProgress(qint64 bytes)
{
    m_msgCopia->setText(Copiando + m_dumpSource + QStringLiteral(": ")
                        + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(bytes) + QStringLiteral(" bytes"));
    // In busy mode the maximum is 0 and the value is left alone. Bytes are scaled like the
    // estimate and clamped, because the dump can outgrow the previous one: with a 1000-byte
    // estimate, 1500 bytes keeps the bar full.
    if (m_gaCopia->maximum() > 0)
        m_gaCopia->setValue(int(qMin(bytes >> m_shift, qint64(m_gaCopia->maximum()))));
}

void TFormBkp::dumpFinished(bool ok)
{
    m_btFechar->setEnabled(true);
    m_btCopiar->setEnabled(true);
    if (ok) {
        succeeded();
        return;
    }
    m_gaCopia->setRange(0, 100);
    m_gaCopia->setValue(0);
    MostraErro(m_dump.errorString(), this);
}

void TFormBkp::closeEvent(QCloseEvent *event)
{
    // "Fechar" is off while pg_dump runs; the title bar's close button waits as well.
    if (m_dump.isRunning())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

// repaint() paints now instead of queuing an update, because the synchronous copy keeps the event
// loop from running until copyFolder returns.
void TFormBkp::fileStarted(const QString &source, qint64 size)
{
    m_msgCopia->setText(Copiando + QDir::toNativeSeparators(source));
    repaint();
    m_copied = 0;
    m_shift = 0;
    // For 5,000,000,000 bytes the shift becomes 2, since 2,500,000,000 still exceeds INT_MAX; the
    // range is 0..1,250,000,000.
    while ((size >> m_shift) > std::numeric_limits<int>::max())
        ++m_shift;
    // An empty file keeps a range, so the bar shows empty instead of busy.
    m_gaCopia->setRange(0, qMax(1, int(size >> m_shift)));
    m_gaCopia->setValue(0);
    m_gaCopia->repaint();
}

void TFormBkp::blockCopied(qint64 bytes)
{
    // m_copied is the running total for the current file; fileStarted sets it back to zero.
    m_copied += bytes;
    const int value = int(m_copied >> m_shift);
    // Repainting after every block would cost more than the copy; once per percent is enough to watch.
    const bool visibleStep = (qint64(value) * 100 / m_gaCopia->maximum())
                             != (qint64(m_gaCopia->value()) * 100 / m_gaCopia->maximum());
    // With a maximum of 1000, going from value 9 to 10 moves from 0 to 1 percent and repaints; 10
    // to 11 does not.
    m_gaCopia->setValue(value);
    if (visibleStep)
        m_gaCopia->repaint();
}
