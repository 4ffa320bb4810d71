/*
 * Exercises RecordTab, a toolbar of six action buttons plus a navigator, wired to a TableCursor
 * and a FieldBinder. Page builds one such screen over the Pressao table, with Clientes as a
 * companion cursor, a date picker and an F8 key. Tests call the tab's actions or press keys, then
 * judge the result by which buttons are enabled, the cursor states and the boxes the responder
 * records. Steps lets a test hook the check before saving, the store and delete calls, and what
 * follows an insert.
 */
#include "data/TableCursor.h"
#include "forms/FieldBinder.h"
#include "forms/RecordNavigator.h"
#include "forms/RecordTab.h"
#include "kit/KeyPreview.h"
#include "kit/MessageBoxes.h"
#include "support/DataTestSupport.h"
#include "support/TableRows.h"

#include <QDateEdit>
#include <QSqlQuery>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace Kit;
using namespace Data;
using namespace Forms;

// A fresh SQLite location and a page over it, shown.
#define SQLITE_PAGE(page)                                                             \
    TestDatabase database_(QStringLiteral("sqlite"));                                 \
    QString error_;                                                                   \
    QVERIFY2(database_.create(&error_), qPrintable(error_));                          \
    Page page(database_.database());                                                  \
    QVERIFY(page.open());                                                             \
    page.window.show()

namespace {

// A page over the pressure readings, with a date picker and the patient row as its companion.
struct Page
{
    // The binder must exist before the tab, which takes it. The date picker is bound to
    // DataPressao through the tab, and F8 is bound through the tab so it follows the Incluir
    // button's enabled state.
    explicit Page(Database &database)
        : readings(database, QStringLiteral("Pressao"))
        , patient(database, QStringLiteral("Clientes"))
    {
        binder = new FieldBinder(&readings, &window);
        sistolica = new QLineEdit(&window);
        binder->bindLineEdit(sistolica, QStringLiteral("Sistolica"));
        picker = new QDateEdit(&window);
        tab = new RecordTab(&readings, binder, {"btIncluir", "btExcluir", "btAlterar", "btGravar", "btCancelar", "btImprimir"},
                            &window);
        tab->setDatePicker(picker, QStringLiteral("DataPressao"));
        tab->addCompanion(&patient);
        keys = new KeyPreview(&window);
        tab->bindKey(keys, RecordTab::Incluir, Qt::Key_F8);
    }
    // Both cursors must open, since alterar also puts the companion into edit.
    bool open() { return readings.open() && patient.open(); }
    // Every action button and the navigator are checked, so a toolbar that switched only partly
    // into editing fails.
    bool editing() const
    {
        return tab->button(RecordTab::Gravar)->isEnabled() && tab->button(RecordTab::Cancelar)->isEnabled()
               && !tab->button(RecordTab::Incluir)->isEnabled() && !tab->button(RecordTab::Alterar)->isEnabled()
               && !tab->button(RecordTab::Excluir)->isEnabled() && !tab->button(RecordTab::Imprimir)->isEnabled()
               && !tab->navigator()->isEnabled();
    }
    // Excluir and Imprimir are left unchecked, so this holds on an empty table whatever those two
    // show.
    bool browsing() const
    {
        return !tab->button(RecordTab::Gravar)->isEnabled() && !tab->button(RecordTab::Cancelar)->isEnabled()
               && tab->button(RecordTab::Incluir)->isEnabled() && tab->button(RecordTab::Alterar)->isEnabled()
               && tab->navigator()->isEnabled();
    }

    // Widgets made in the constructor are parented to this window, which owns them; the cursors
    // are plain members.
    QWidget window;
    TableCursor readings;
    TableCursor patient;
    FieldBinder *binder = nullptr;
    QLineEdit *sistolica = nullptr;
    QDateEdit *picker = nullptr;
    RecordTab *tab = nullptr;
    KeyPreview *keys = nullptr;
};

} // namespace

class tst_RecordTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The row or its companion held by another workstation: the message, and the page stays browsing with
    // nothing of it kept in editing.
    void lockedRowLeavesThePageBrowsing_data()
    {
        // Each backend gets two rows. held names the table whose row the other session keeps in
        // edit: the reading itself or its companion patient.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("held");
        for (const QString &backend : DataTestSupport::backends) {
            QTest::newRow(qPrintable(backend + " row")) << backend << "Pressao";
            QTest::newRow(qPrintable(backend + " companion")) << backend << "Clientes";
        }
    }
    void lockedRowLeavesThePageBrowsing()
    {
        QFETCH(QString, held);
        TERVANE_TEST_DATABASE(database);
        QVERIFY(TableRows::add(database.database(), "Clientes", {{"Cliente", "ANA"}}));
        QVERIFY(TableRows::add(database.database(), "Pressao", {{"Controle", 1.0}, {"Sistolica", 120}}));
        QString error;
        const std::unique_ptr<Database> other = database.openAnother(&error);
        QVERIFY2(other, qPrintable(error));
        // holder edits the first row of the held table in a separate session, so the page's
        // alterar meets a lock on one of its two cursors.
        TableCursor holder(*other, held);
        QVERIFY(holder.open() && holder.edit());

        Page page(database.database());
        QVERIFY(page.open());
        page.window.show();
        MessageBoxResponder boxes;
        page.tab->alterar();
        // One box and both cursors still browsing: even when only the companion is held, the
        // reading is not left in edit.
        QCOMPARE(boxes.boxes().size(), 1);
        QVERIFY(page.browsing());
        QCOMPARE(page.readings.state(), TableCursor::State::Browse);
        QCOMPARE(page.patient.state(), TableCursor::State::Browse);
        holder.cancel();

        // Free again: both rows go into editing and come back with a save.
        boxes.clear();
        page.tab->alterar();
        QVERIFY(page.editing());
        QCOMPARE(page.patient.state(), TableCursor::State::Edit);
        // A save raising no boxes returns the companion to browse as well.
        page.tab->gravar();
        QCOMPARE(boxes.texts(), QStringList());
        QVERIFY(page.browsing());
        QCOMPARE(page.patient.state(), TableCursor::State::Browse);
    }

    void checksKeepTheTypedValues()
    {
        SQLITE_PAGE(page);
        page.window.activateWindow();
        // Focusing and typing below rely on an active window, so the test waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        bool accept = false;
        RecordTab::Steps steps;
        // check gates the save and starts out refusing. inserted sets Controle on the new row,
        // which the final asserts read back as 7.
        steps.check = [&accept] { return accept; };
        steps.inserted = [&page] { return page.readings.setValue(QStringLiteral("Controle"), 7.0); };
        page.tab->setSteps(steps);

        page.tab->incluir();
        QVERIFY(page.editing());
        QVERIFY(page.picker->isEnabled());
        // A new row starts the picker at today's date, and the picker is enabled only while
        // editing.
        QCOMPARE(page.picker->date(), QDate::currentDate());
        page.picker->setDate(QDate(2021, 4, 5));
        page.sistolica->setFocus();
        QTest::keyClicks(page.sistolica, QStringLiteral("130"));
        // With check refusing, gravar keeps the page editing in Insert and the typed 130 stays in
        // the field.
        page.tab->gravar();
        QVERIFY(page.editing());
        QCOMPARE(page.readings.state(), TableCursor::State::Insert);
        QCOMPARE(page.sistolica->text(), QStringLiteral("130"));

        accept = true;
        page.tab->gravar();
        // Once accepted, the typed value, the picked date and the Controle set by inserted are all
        // stored.
        QVERIFY(page.browsing());
        QVERIFY(!page.picker->isEnabled());
        QCOMPARE(page.readings.value("Sistolica").toInt(), 130);
        QCOMPARE(page.readings.value("DataPressao").toDate(), QDate(2021, 4, 5));
        QCOMPARE(page.readings.value("Controle").toDouble(), 7.0);
    }

    void functionKeyOnlyWhileItsButtonIsEnabled()
    {
        SQLITE_PAGE(page);
        // F8 reaches the tab through KeyPreview while focus is in the line edit. The pending new
        // row already counts in rowCount.
        QTest::keyClick(page.sistolica, Qt::Key_F8);
        QVERIFY(page.editing());
        QCOMPARE(page.readings.rowCount(), 1);
        QTest::keyClick(page.sistolica, Qt::Key_F8); // Incluir is off while editing
        QCOMPARE(page.readings.rowCount(), 1);
        // Cancel drops the unsaved row, so the count returns to zero.
        page.tab->cancelar();
        QVERIFY(page.browsing());
        QCOMPARE(page.readings.rowCount(), 0);
    }

    void deletingNothingSaysSoWithoutAsking()
    {
        SQLITE_PAGE(page);
        MessageBoxResponder boxes;
        page.tab->excluir();
        QCOMPARE(boxes.boxes().size(), 1);
        // On an empty table excluir shows a box with only Ok; no Yes/No question is asked.
        QCOMPARE(boxes.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    // Caption buttons: one without a name is left out (and its key binds nothing); the window's own
    // buttons follow the browsing state.
    void captionButtonsAndTheWindowsOwn()
    {
        TestDatabase database(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(database.create(&error), qPrintable(error));
        TableCursor readings(database.database(), QStringLiteral("Pressao"));
        QVERIFY(readings.open());
        QWidget window;
        // A null binder is accepted. Each entry gives object name, caption and tooltip, and the
        // empty sixth entry leaves Imprimir out, so button() returns null for it and binding F11
        // to it must do nothing.
        auto tab = new RecordTab(&readings, nullptr,
                                 {{{"btIncluir", "F8 - Incluir", "Incluir leitura"},
                                   {"btExcluir", "Excluir", "Excluir leitura"},
                                   {"btAlterar", "Alterar", "Alterar leitura"},
                                   {"btGravar", "F12 - Gravar", "Gravar"},
                                   {"btCancelar", "F7 - Cancelar", "Cancelar"},
                                   {}}},
                                 &window);
        int searched = 0;
        // An extra button added this way lands on the tab's toolbar, runs its callback on click
        // and is switched with the browsing state like the built-in ones.
        QToolButton *search = tab->addButton("btProcurar", "F9 - Procurar", "Procurar", [&searched] { ++searched; });
        auto keys = new KeyPreview(&window);
        tab->bindKey(keys, RecordTab::Imprimir, Qt::Key_F11);
        window.show();
        QVERIFY(!tab->button(RecordTab::Imprimir));
        QVERIFY(!window.findChild<QToolButton *>("btImprimir"));
        QCOMPARE(tab->button(RecordTab::Incluir)->text(), QStringLiteral("F8 - Incluir"));
        QCOMPARE(tab->button(RecordTab::Incluir)->toolTip(), QStringLiteral("Incluir leitura"));
        QCOMPARE(search->parentWidget(), tab->toolBar());
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(searched, 1);
        tab->incluir();
        QVERIFY(!search->isEnabled());
        tab->cancelar();
        QVERIFY(search->isEnabled());
    }

    // With a row name, a failure says what could not be done to which row, then the engine's words.
    void failedSaveNamesTheRow()
    {
        SQLITE_PAGE(page);
        QSqlQuery refuse(database_.database().connection());
        // The trigger aborts every insert into pressao; SQLite table names ignore case, so it
        // covers the cursor's Pressao table.
        QVERIFY(refuse.exec("CREATE TRIGGER tv_test_refuse BEFORE INSERT ON pressao BEGIN "
                            "SELECT RAISE(ABORT, 'tabela somente leitura'); END"));
        page.tab->setRowName(QStringLiteral("a leitura"));
        MessageBoxResponder boxes;
        page.tab->incluir();
        page.sistolica->setFocus();
        QTest::keyClicks(page.sistolica, QStringLiteral("120"));
        page.tab->gravar();
        QCOMPARE(boxes.boxes().size(), 1);
        // The message is the row-name prefix followed by the engine's text, and the failed save
        // leaves the page editing with the typed 120 kept.
        QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Não foi possível gravar a leitura: ")),
                 qPrintable(boxes.last().text));
        QVERIFY(boxes.last().text.contains(QStringLiteral("tabela somente leitura")));
        QVERIFY(page.editing());
        QCOMPARE(page.sistolica->text(), QStringLiteral("120"));
    }

    // A window's own rules: what "Alterar" and "Excluir" do on an empty list, how rows are stored and
    // deleted, and what follows a new row's save.
    void windowsOwnSteps()
    {
        SQLITE_PAGE(page);
        MessageBoxResponder boxes;
        int emptyEdits = 0;
        int emptyDeletes = 0;
        int stores = 0;
        int removals = 0;
        int included = 0;
        // steps() returns a reference, so these assignments take effect without a setSteps call.
        RecordTab::Steps &steps = page.tab->steps();
        steps.emptyEdit = [&] { ++emptyEdits; };
        steps.emptyDelete = [&] { ++emptyDeletes; };
        steps.post = [&] {
            ++stores;
            return page.readings.post();
        };
        steps.remove = [&] {
            ++removals;
            return page.readings.deleteRecord();
        };
        steps.included = [&] { ++included; };

        // On the empty table, alterar and excluir call the emptyEdit and emptyDelete hooks without
        // raising any box.
        page.tab->alterar();
        page.tab->excluir();
        QCOMPARE(emptyEdits, 1);
        QCOMPARE(emptyDeletes, 1);
        QVERIFY(page.browsing());
        QVERIFY(boxes.boxes().isEmpty());

        page.tab->incluir();
        page.sistolica->setFocus();
        QTest::keyClicks(page.sistolica, QStringLiteral("120"));
        page.tab->gravar();
        page.tab->alterar();
        page.sistolica->selectAll();
        QTest::keyClicks(page.sistolica, QStringLiteral("130"));
        page.tab->gravar();
        // Both saves went through post, but included ran only once: it follows the save of a new
        // row, not of an edited one.
        QCOMPARE(stores, 2);
        QCOMPARE(included, 1);
        QCOMPARE(page.readings.value("Sistolica").toInt(), 130);

        // The queued Yes answers the delete confirmation, so remove runs and the table is empty
        // again.
        boxes.enqueue(QMessageBox::Yes);
        page.tab->excluir();
        QCOMPARE(removals, 1);
        QCOMPARE(page.readings.rowCount(), 0);
    }
};

QTEST_MAIN(tst_RecordTab)
#include "tst_recordtab.moc"
