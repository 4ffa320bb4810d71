/*
 * Tests the health-professional register window: opening it from the main menu, the capitals and
 * lower case it applies on saving, a row locked from another connection, delete confirmation, the
 * name search window, and hiding then restoring the main toolbar. `stateOf` reduces the window's
 * buttons to "browsing", "editing" or "mixed", so each step can check which set is usable. Rows
 * are seeded with `addProfessional` straight into the database before the window opens.
 */
#include "ClinicalFixture.h"

#include "clinical/ClinicalWindows.h"
#include "clinical/UProcMedicos.h"
#include "clinical/Unit8.h"
#include "frame/UTervane.h"
#include "kit/MainToolBarSuspender.h"
#include "support/DataTestSupport.h"
#include "support/KeyTyping.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

using namespace Kit;
using namespace Data;

namespace {

// The buttons that must all be enabled while browsing and all disabled while editing.
// `EditingButtons` is the opposite set.
const QStringList BrowsingButtons = {"btIncluir", "btExcluir", "btAlterar", "btProcurar", "btFechar"};
const QStringList EditingButtons = {"btGravar", "btCancelar"};

// Inserts one professional with state RJ and type CRM unless others are given.
bool addProfessional(Database &database, const QString &nome, const QString &numero, const QString &uf = "RJ",
                     const QString &tipo = "CRM")
{
    return ClinicalTest::addRow(database, QStringLiteral("Medicos"),
                                {{"Nome", nome}, {"Numero", numero}, {"UFTipo", uf}, {"Tipo", tipo}});
}

// "browsing" needs every browsing button enabled and every editing button disabled, and "editing"
// the reverse. Any other mix gives "mixed". A button that is not found counts as disabled, so for
// example a missing btProcurar makes a browsing window read "mixed".
QString stateOf(QWidget *window)
{
    auto enabled = [window](const QString &name) {
        auto button = window->findChild<QWidget *>(name);
        return button && button->isEnabled();
    };
    bool browsing = true;
    bool editing = true;
    for (const QString &name : BrowsingButtons) {
        browsing = browsing && enabled(name);
        editing = editing && !enabled(name);
    }
    for (const QString &name : EditingButtons) {
        browsing = browsing && !enabled(name);
        editing = editing && enabled(name);
    }
    return browsing ? QStringLiteral("browsing") : editing ? QStringLiteral("editing") : QStringLiteral("mixed");
}

} // namespace

class TestMedicos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuItemOpensTheWindow()
    {
        CLINICAL_SQLITE_DATABASE(database);
        // Windows opened from the menu use the current database. It is cleared only after the
        // inner scope has destroyed the main window.
        Database::setCurrent(&database.database());
        {
            TFormTervane mainWindow;
            ClinicalWindows::install(&mainWindow);
            auto item = mainWindow.findChild<QAction *>(QStringLiteral("Mdicos1"));
            QVERIFY(item);
            QCOMPARE(item->text().remove(QLatin1Char('&')), QStringLiteral("Profissionais de saúde"));
            // The item is enabled by hand so that `trigger` is not ignored.
            item->setEnabled(true);
            item->trigger();
            const QList<QMdiSubWindow *> frames = mainWindow.mdiArea()->subWindowList();
            QCOMPARE(frames.size(), 1);
            auto window = qobject_cast<TFormMedicos *>(frames.first()->widget());
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), QStringLiteral("Cadastro de profissionais de saúde"));
            // Closes the frame before the main window is destroyed at the end of the scope.
            frames.first()->close();
        }
        Database::setCurrent(nullptr);
    }

    void includeSaveAndCapitals_data() { DataTestSupport::addBackendRows(); }
    void includeSaveAndCapitals()
    {
        TERVANE_TEST_DATABASE(database);
        MessageBoxResponder boxes;
        TFormMedicos window(database.database());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dbNome"));
        QCOMPARE(stateOf(&window), QStringLiteral("browsing"));

        ClinicalTest::click(&window, QStringLiteral("btIncluir"));
        QCOMPARE(stateOf(&window), QStringLiteral("editing"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dbNumero"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("52a"));
        // Return moves focus from the number to the type field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dbTipo"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("coren"));
        auto nome = window.findChild<QLineEdit *>(QStringLiteral("dbNome"));
        nome->setFocus();
        typeText(nome, QStringLiteral("joão da silva"));
        auto email = window.findChild<QLineEdit *>(QStringLiteral("dbEmail"));
        email->setFocus();
        QTest::keyClicks(email, QStringLiteral("Joao@Exemplo.COM"));
        ClinicalTest::click(&window, QStringLiteral("btGravar"));
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(stateOf(&window), QStringLiteral("browsing"));

        // Looks the row up by "52A", since the typed "52a" is stored in capitals.
        const QList<QVariantMap> stored = ClinicalTest::rows(database.database(), QStringLiteral("Medicos"),
                                                             QStringLiteral("Numero"), QStringLiteral("52A"),
                                                             {"Nome", "Tipo", "Email"});
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().value("Nome").toString(), QStringLiteral("JOÃO DA SILVA"));
        QCOMPARE(stored.first().value("Tipo").toString(), QStringLiteral("COREN"));
        // Name and type are stored in capitals, including the accented "ã", while the email is
        // stored in lower case.
        QCOMPARE(stored.first().value("Email").toString(), QStringLiteral("joao@exemplo.com"));
    }

    void alterLockedRowStaysBrowsing_data() { DataTestSupport::addBackendRows(); }
    void alterLockedRowStaysBrowsing()
    {
        TERVANE_TEST_DATABASE(database);
        QVERIFY(addProfessional(database.database(), "ANA", "100"));
        QString error;
        const std::unique_ptr<Database> other = database.openAnother(&error);
        QVERIFY2(other, qPrintable(error));
        TableCursor held(*other, QStringLiteral("Medicos"));
        QVERIFY(held.open());
        // Holds the only row in edit on the other connection, so the form cannot lock it.
        QVERIFY(held.edit());

        MessageBoxResponder boxes;
        TFormMedicos window(database.database());
        window.show();
        ClinicalTest::click(&window, QStringLiteral("btAlterar"));
        // The failed Alterar shows one box and leaves both the buttons and the cursor browsing.
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(stateOf(&window), QStringLiteral("browsing"));
        QCOMPARE(window.tbMedicos()->state(), TableCursor::State::Browse);

        held.cancel();
        boxes.clear();
        // With the lock released, the same click enters editing without any message.
        ClinicalTest::click(&window, QStringLiteral("btAlterar"));
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(stateOf(&window), QStringLiteral("editing"));
        ClinicalTest::click(&window, QStringLiteral("btCancelar"));
        QCOMPARE(stateOf(&window), QStringLiteral("browsing"));
    }

    void deleteAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("no keeps the row") << false << 1;
        QTest::newRow("yes deletes it") << true << 0;
    }
    void deleteAsks()
    {
        QFETCH(bool, yes);
        QFETCH(int, rowsLeft);
        CLINICAL_SQLITE_DATABASE(database);
        QVERIFY(addProfessional(database.database(), "ANA", "100"));
        MessageBoxResponder boxes;
        // The single answer is queued before the window exists, because the confirmation appears
        // inside the click.
        boxes.enqueue(yes ? QMessageBox::Yes : QMessageBox::No);
        TFormMedicos window(database.database());
        window.show();
        ClinicalTest::click(&window, QStringLiteral("btExcluir"));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Deseja excluir esse registro ?")});
        QCOMPARE(window.tbMedicos()->recordCount(), rowsLeft);

        // Nothing left to delete: the data layer says so and nothing is asked.
        if (rowsLeft == 0) {
            boxes.clear();
            ClinicalTest::click(&window, QStringLiteral("btExcluir"));
            QCOMPARE(boxes.boxes().size(), 1);
            // The second box offers only Ok, so it is a notice rather than the Yes/No
            // confirmation.
            QCOMPARE(boxes.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
    }

    void searchBoxMovesToNearestName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("start of a name") << "br" << "BRUNO";
        // The form moves to the first name at or after the typed text, whatever its case. Past the
        // end it stays on the last name, CARLOS.
        QTest::newRow("no such start: the next name") << "bz" << "CARLOS";
        QTest::newRow("whole name") << "ana" << "ANA";
        QTest::newRow("past the last name") << "zz" << "CARLOS";
    }
    void searchBoxMovesToNearestName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        CLINICAL_SQLITE_DATABASE(database);
        // Names are inserted out of order, with the first three letters as the number, so the
        // search cannot rely on insertion order.
        for (const QString &name : QStringList{"CARLOS", "ANA", "BRUNO"})
            QVERIFY(addProfessional(database.database(), name, name.left(3)));
        TFormMedicos window(database.database());
        window.show();
        ClinicalTest::click(&window, QStringLiteral("btProcurar"));
        auto search = window.findChild<TFormProcMedicos *>();
        QVERIFY(search);
        QVERIFY(search->isVisible());
        QCOMPARE(search->windowTitle(), QStringLiteral("Procurar Profissional de Saúde"));
        // The search window stays on top of the register.
        QVERIFY(search->windowFlags() & Qt::WindowStaysOnTopHint);
        auto edit = search->findChild<QLineEdit *>(QStringLiteral("edNome"));
        QTest::keyClicks(edit, typed);
        QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("dbNome"))->text(), shown);
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!search->isVisible());
    }

    void closingGivesTheToolBarBack_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::newRow("shown before") << true;
        QTest::newRow("hidden before") << false;
    }
    void closingGivesTheToolBarBack()
    {
        QFETCH(bool, visible);
        CLINICAL_SQLITE_DATABASE(database);
        QWidget frame;
        auto toolBar = new QToolBar(&frame);
        frame.show();
        toolBar->setVisible(visible);
        MainToolBarSuspender::registerToolBar(toolBar);
        QPointer<TFormMedicos> window = new TFormMedicos(database.database());
        window->show();
        // Showing the register hides the registered toolbar.
        QVERIFY(!toolBar->isVisible());
        // Esc closes it, also while a row is being included, and the row is abandoned.
        ClinicalTest::click(window, QStringLiteral("btIncluir"));
        QTest::keyClick(window->findChild<QLineEdit *>(QStringLiteral("dbNumero")), Qt::Key_Escape);
        QTRY_VERIFY(!window);
        // After closing, the toolbar is back to how it was before, shown or hidden.
        QCOMPARE(toolBar->isVisible(), visible);
        // Clears the registration so the next test starts without this toolbar.
        MainToolBarSuspender::registerToolBar(nullptr);
        TableCursor medicos(database.database(), QStringLiteral("Medicos"));
        QVERIFY(medicos.open());
        // The row started with btIncluir was never saved.
        QCOMPARE(medicos.recordCount(), 0);
    }
};

QTEST_MAIN(TestMedicos)
#include "tst_medicos.moc"
