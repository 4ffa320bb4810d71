/*
 * Starts the program. It refuses a second running copy, opens the database described by the
 * settings file and makes it current, then builds the main window with its login window and menu
 * openers and runs the event loop. Teardown runs in reverse order: first the main window, then the
 * current-database pointer, then the database itself when its owner leaves scope.
 */
#include "Alias.h"
#include "Database.h"
#include "MessageBoxes.h"
#include "PatientWindows.h"
#include "ReportWindows.h"
#include "RotinasGerais.h"
#include "SingleInstance.h"
#include "UConfiguracoes.h"
#include "UTervane.h"
#include "Unit10.h"
#include "Unit13.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tervane"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));

    // The lock stays held for as long as this object lives, that is until main returns.
    SingleInstance instance;
    if (!instance.tryAcquire()) {
        MessageBoxRequest box;
        box.caption = QApplication::applicationName();
        box.text = QStringLiteral("Este programa já está sendo executado!");
        MessageBoxes::show(box);
        // A second copy shows the message and exits with status 0 without touching the data.
        return 0;
    }

    QString error;
    // The unique_ptr owns the session; setCurrent only receives its raw pointer.
    const std::unique_ptr<Database> database = Database::open(AliasSettings::load(), &error);
    if (!database) {
        MostraErro(error);
        return 1;
    }
    Database::setCurrent(database.get());

    // QPointer reads null if the window was already destroyed, and deleting null does nothing.
    QPointer<TFormTervane> mainWindow = new TFormTervane;
    mainWindow->setSiteAddress(WorkstationSettings::value(QStringLiteral("SiteAddress"),
                                                          QString::fromLatin1(TFormTervane::DefaultSiteAddress)));
    QApplication::setWindowIcon(mainWindow->windowIcon());
    MessageBoxes::setDefaultOwner(mainWindow);

    mainWindow->setLoginWindowFactory([](TFormTervane *owner) { return new TFormSenha(owner); });
    mainWindow->setItemOpener(QStringLiteral("Usurios1"), [](TFormTervane *owner) { return new TFormUsr(owner); });
    // This opener shows the dialog itself and hands back no widget.
    mainWindow->setItemOpener(QStringLiteral("Configuracoes1"), [](TFormTervane *owner) -> QWidget * {
        (new TFormConfiguracoes(owner))->open();
        return nullptr;
    });
    PatientWindows::install(mainWindow);
    ReportWindows::install(mainWindow);

    mainWindow->showMaximized();
    mainWindow->openLoginWindow();
    app.exec();
    // Every window and its table cursors go before the session they work on.
    delete mainWindow.data();
    // Cleared before the unique_ptr destroys the database on return, so the current pointer never
    // refers to a deleted session.
    Database::setCurrent(nullptr);
    return 0;
}
