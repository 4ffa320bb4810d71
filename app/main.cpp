/*
 * Starts the program. It allows one running instance and opens the database session from the saved
 * alias settings. It then builds the main window and hangs each subsystem's window openers on its
 * menu items. Finally it shows the login window and runs the event loop. The session is made
 * current before any opener is registered, because each opener fetches it through
 * Database::current() when its item is chosen.
 */
#include "data/Alias.h"
#include "data/Database.h"
#include "kit/MessageBoxes.h"
#include "agenda/AgendaWindows.h"
#include "clinical/ClinicalWindows.h"
#include "patients/PatientWindows.h"
#include "prm/PrmWindows.h"
#include "products/ProductWindows.h"
#include "reports/DocumentWindows.h"
#include "reports/ReportWindows.h"
#include "kit/RotinasGerais.h"
#include "kit/Translations.h"
#include "frame/SingleInstance.h"
#include "frame/UConfiguracoes.h"
#include "frame/UTervane.h"
#include "frame/Unit10.h"
#include "frame/Unit13.h"

#include <QApplication>
#include <QPointer>

using namespace Kit;
using namespace Data;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Translations::install();
    QApplication::setApplicationName(QStringLiteral("Tervane"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));

    SingleInstance instance;
    // A second start tells the user and exits with status 0, not as an error.
    if (!instance.tryAcquire()) {
        MessageBoxRequest box;
        box.caption = QApplication::applicationName();
        box.text = QStringLiteral("Este programa já está sendo executado!");
        MessageBoxes::show(box);
        return 0;
    }

    QString error;
    const std::unique_ptr<Database> database = Database::open(AliasSettings::load(), &error);
    // When the session cannot be opened, the text Database::open put in error is shown and the
    // program ends with status 1.
    if (!database) {
        MostraErro(error);
        return 1;
    }
    Database::setCurrent(database.get());

    // A QPointer, so the delete after exec() does nothing if the window has already been
    // destroyed.
    QPointer<TFormTervane> mainWindow = new TFormTervane;
    mainWindow->setSiteAddress(WorkstationSettings::value(QStringLiteral("SiteAddress"),
                                                          QString::fromLatin1(TFormTervane::DefaultSiteAddress)));
    QApplication::setWindowIcon(mainWindow->windowIcon());
    MessageBoxes::setDefaultOwner(mainWindow);

    mainWindow->setLoginWindowFactory([](TFormTervane *owner) { return new TFormSenha(*Database::current(), owner); });
    mainWindow->setItemOpener(QStringLiteral("Usurios1"), [](TFormTervane *owner) { return new TFormUsr(*Database::current(), owner); });
    // This opener shows its own dialog with open() and hands back no window.
    mainWindow->setItemOpener(QStringLiteral("Configuracoes1"), [](TFormTervane *owner) -> QWidget * {
        (new TFormConfiguracoes(owner))->open();
        return nullptr;
    });
    PatientWindows::install(mainWindow);
    ReportWindows::install(mainWindow);
    DocumentWindows::install();
    ClinicalWindows::install(mainWindow);
    PrmWindows::install(mainWindow);
    ProductWindows::install(mainWindow);
    AgendaWindows::install(mainWindow);

    mainWindow->showMaximized();
    mainWindow->openLoginWindow();
    app.exec();
    // Every window and its table cursors go before the session they work on.
    delete mainWindow.data();
    // The current session is cleared once the windows are gone; the unique_ptr then frees the
    // database when main returns.
    Database::setCurrent(nullptr);
    return 0;
}
