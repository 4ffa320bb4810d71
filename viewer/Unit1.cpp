/*
 * Builds the viewer's main window: a menu bar whose actions run the handlers below, a three-part
 * status bar with date, time and an instruction, and a one-second timer for the clock. Each saved
 * report, whether chosen in the open dialog or passed to openReport, is loaded into a PageStore
 * and shown in a maximized preview. Previews are tracked through QPointer, so closed ones drop
 * out. Modal dialogs go through runModal and the open dialog through m_fileDialogRunner, so an
 * installed runner replaces exec(); the file runner is also handed to every new preview.
 */
#include "viewer/Unit1.h"

#include "viewer/Unit3.h"
#include "viewer/Unit4.h"
#include "viewer/sair.h"

#include "reportengine/QrpFile.h"

#include "kit/Clock.h"
#include "kit/ExternalPrograms.h"
#include "kit/RotinasGerais.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

using namespace Kit;

TPrincipal::TPrincipal(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Principal"));
    // Closing the window, for example after Sair is confirmed, queues its deletion, so callers
    // that keep it should hold a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(Caption));

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdiArea);

    createMenu();
    // The status bar has to exist before the timer starts, because Timer1Timer writes into its
    // second label.
    createStatusBar();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, &TPrincipal::Timer1Timer);
    m_timer1->start();
}

void TPrincipal::createMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Creates an action owned by the window and connects it to a handler, so the menu bar and the
    // submenu are built the same way.
    const auto item = [this](QWidget *menu, const char *name, const QString &caption, QKeySequence key,
                             void (TPrincipal::*click)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        menu->addAction(action);
        connect(action, &QAction::triggered, this, click);
        return action;
    };
    item(bar, "AbrirRelatrio1", QStringLiteral("&Visualizador"), Qt::Key_F1, &TPrincipal::AbrirRelatrio1Click);
    QMenu *ferramentas = bar->addMenu(QStringLiteral("&Ferramentas"));
    ferramentas->setObjectName(QStringLiteral("Ferramentas1Menu"));
    ferramentas->menuAction()->setObjectName(QStringLiteral("Ferramentas1"));
    // Shortcuts of a closed submenu only work when the window knows them too.
    addAction(item(ferramentas, "Calendrio1", QStringLiteral("&Calendário"), Qt::Key_F2, &TPrincipal::Calendrio1Click));
    addAction(item(ferramentas, "Calculadora1", QStringLiteral("Ca&lculadora"), Qt::Key_F3,
                   &TPrincipal::Calculadora1Click));
    item(bar, "Sobre1", QStringLiteral("S&obre"), Qt::Key_F4, &TPrincipal::Sobre1Click);
    // Sair has an empty key sequence, so it has no shortcut.
    item(bar, "Sair1", QStringLiteral("&Sair"), QKeySequence(), &TPrincipal::Sair1Click);
}

void TPrincipal::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    const QString texts[] = {QStringLiteral("Data"), QStringLiteral("Hora"),
                             QStringLiteral("Para abrir um relatório, click em Visualizador. Depois na janela que se "
                                            "abre, localize o arquivo *.QRP desejado.")};
    const QString names[] = {QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Instrução")};
    // The first two labels are centred and at least 90 pixels wide; the third gets stretch 1 and
    // takes the rest of the bar.
    for (int i = 0; i < 3; ++i) {
        m_painel[i] = new QLabel(texts[i], bar);
        m_painel[i]->setObjectName(QStringLiteral("Painel%1").arg(i + 1));
        m_painel[i]->setAccessibleName(names[i]);
        if (i < 2) {
            m_painel[i]->setAlignment(Qt::AlignCenter);
            m_painel[i]->setMinimumWidth(90);
        }
        bar->addWidget(m_painel[i], i == 2 ? 1 : 0);
    }
}

void TPrincipal::Timer1Timer()
{
    // Updates only the time; the date is handled in changeEvent.
    m_painel[1]->setText(Clock::now().time().toString(QStringLiteral("hh:mm:ss")));
}

void TPrincipal::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The date refreshes only when the window becomes active. A window left active across midnight
    // keeps the old date until it is activated again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_painel[0]->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
}

void TPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Fills in the time right away, so the panel does not show "Hora" until the first tick.
    Timer1Timer();
}

void TPrincipal::setFileDialogRunner(Reports::PreviewWindow::FileDialogRunner runner)
{
    m_fileDialogRunner = std::move(runner);
}

void TPrincipal::setDialogRunner(DialogRunner runner)
{
    m_dialogRunner = std::move(runner);
}

int TPrincipal::runModal(QDialog &dialog)
{
    // An installed runner decides the result in place of exec(), so nothing blocks.
    return m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec();
}

QList<Reports::PreviewWindow *> TPrincipal::previews() const
{
    QList<Reports::PreviewWindow *> open;
    // A QPointer turns null once its preview is deleted on close, so only previews still open are
    // returned.
    for (const QPointer<Reports::PreviewWindow> &preview : m_previews) {
        if (preview)
            open.append(preview);
    }
    return open;
}

Reports::PreviewWindow *TPrincipal::openReport(const QString &path)
{
    Reports::PageStore pages;
    QString error;
    // If the load fails, the loader's message is shown with this window as owner and nullptr is
    // returned before any preview is created.
    if (!Reports::QrpFile::load(path, &pages, &error)) {
        MostraErro(error, this);
        return nullptr;
    }
    auto *preview = new Reports::PreviewWindow(this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setFixedCaption(QString::fromUtf8(Caption));
    preview->setCloseHint(QStringLiteral("Fechar Janela"));
    preview->setStatusPlaceholders(QString(), QStringLiteral("Páginas"));
    // Hands over the current file dialog runner, so the preview's own file dialog answers the same
    // way.
    preview->setFileDialogRunner(m_fileDialogRunner);
    preview->setPageStore(pages);
    // Drops the entries of closed previews, so the list only grows with previews still open.
    m_previews.removeAll(nullptr);
    m_previews.append(preview);
    preview->showMaximized();
    return preview;
}

void TPrincipal::AbrirRelatrio1Click()
{
    QFileDialog dialog(this, QStringLiteral("Abrir relatórios salvos"));
    dialog.setObjectName(QStringLiteral("AbreRelatorio"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromUtf8(Reports::PreviewWindow::SavedReportFilter));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
#ifdef Q_OS_WIN
    dialog.setDirectory(QStringLiteral("c:\\"));
#else
    dialog.setDirectory(QDir::homePath());
#endif
    // A runner returns the path directly. Otherwise the first selected file is used if the dialog
    // was accepted, and an empty string if it was cancelled, which skips opening.
    const QString path = m_fileDialogRunner ? m_fileDialogRunner(dialog)
                         : dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0)
                                                              : QString();
    if (!path.isEmpty())
        openReport(path);
}

void TPrincipal::Calendrio1Click()
{
    TCalendario calendario(this);
    runModal(calendario);
}

void TPrincipal::Calculadora1Click()
{
    // Starts the outside calculator; no dialog goes through runModal.
    ExternalPrograms::startCalculator();
}

void TPrincipal::Sobre1Click()
{
    TSobre sobre(this);
    runModal(sobre);
}

void TPrincipal::Sair1Click()
{
    TFinalizar finalizar(this);
    // Only an accepted confirmation closes the window.
    if (runModal(finalizar) == QDialog::Accepted)
        close();
}
