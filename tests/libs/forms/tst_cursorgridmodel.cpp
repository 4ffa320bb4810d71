/*
 * Tests CursorGridModel, an item model that shows a TableCursor's rows as a grid, on GradeTeste
 * filled with numbered rows by TERVANE_GRID_TABLE. Each test opens a cursor, builds a model over
 * it with gridColumns or its own column list, and may tie a QTableView to it with bindView. The
 * checks cover the model contract under QAbstractItemModelTester while the cursor inserts,
 * filters, deletes, reorders and closes; how each field type is shown; a row still being typed;
 * row colours taken from fields that are not columns; view and cursor following each other; and
 * reading only the pages the view needs.
 */
#include "forms/CursorGridModel.h"
#include "support/DataTestSupport.h"
#include "kit/MessageBoxes.h"
#include "data/Schema.h"
#include "data/TableCursor.h"

#include <QAbstractItemModelTester>
#include <QTableView>
#include <QtTest>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {

const TableDef &gridTable()
{
    // Built once in a function static and shared by table creation, every insert and every cursor,
    // so all of them see the same fields.
    static const TableDef table{QStringLiteral("GradeTeste"),
                                {{QStringLiteral("Codigo"), FieldType::Long},
                                 {QStringLiteral("Nome"), FieldType::Alpha, 30},
                                 {QStringLiteral("Data"), FieldType::Date},
                                 {QStringLiteral("Ativo"), FieldType::Logical},
                                 {QStringLiteral("Valor"), FieldType::Money}},
                                {QStringLiteral("Codigo")},
                                {}};
    return table;
}

// Same order as the Column enum below, which the tests use as column numbers.
const QList<GridColumn> gridColumns{{QStringLiteral("Codigo"), QStringLiteral("Código")},
                                    {QStringLiteral("Nome"), QStringLiteral("Nome")},
                                    {QStringLiteral("Data"), QStringLiteral("Data")},
                                    {QStringLiteral("Ativo"), QStringLiteral("Ativo")},
                                    {QStringLiteral("Valor"), QStringLiteral("Valor")}};

enum Column { CodigoColumn, NomeColumn, DataColumn, AtivoColumn, ValorColumn };

QDate dateOf(int codigo)
{
    // One day per code, so consecutive codes give consecutive, distinct dates.
    return QDate(2024, 1, 1).addDays(codigo);
}

// Rows 1..count: "NOME 0001"..., a date per row, Ativo true on even codes and without value on
// multiples of 5, Valor = codigo + 0.5.
bool fillGridTable(Database &database, int count, QString *error)
{
    // Creates the table first. The inserts then run in one transaction, so a failing row rolls
    // back every row before it and leaves the table without rows.
    if (!Schema::createTables(database, {gridTable()}, error))
        return false;
    QSqlDatabase connection = database.connection();
    connection.transaction();
    for (int codigo = 1; codigo <= count; ++codigo) {
        QVariantMap values{{QStringLiteral("Codigo"), codigo},
                           {QStringLiteral("Nome"), QStringLiteral("NOME %1").arg(codigo, 4, 10, QLatin1Char('0'))},
                           {QStringLiteral("Data"), dateOf(codigo)},
                           {QStringLiteral("Valor"), codigo + 0.5}};
        // Multiples of 5 get no Ativo entry and so no value; other codes get true when even. For
        // example 10 has no value, 2 is true and 3 is false.
        if (codigo % 5 != 0)
            values.insert(QStringLiteral("Ativo"), codigo % 2 == 0);
        if (!Schema::insertRow(database, gridTable(), values, error)) {
            connection.rollback();
            return false;
        }
    }
    return connection.commit();
}

} // namespace

// A macro rather than a function, because QVERIFY2 must return from the calling test slot on
// failure; the do/while makes it one statement.
#define TERVANE_GRID_TABLE(database, count)                                          \
    do {                                                                             \
        QString fillError_;                                                          \
        QVERIFY2(fillGridTable((database).database(), count, &fillError_), qPrintable(fillError_)); \
    } while (false)

class tst_CursorGridModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passesTheModelTesterWhileTheCursorWorks_data() { DataTestSupport::addBackendRows(); }
    void passesTheModelTesterWhileTheCursorWorks()
    {
        TERVANE_TEST_DATABASE(database);
        TERVANE_GRID_TABLE(database, 30);
        TableCursor cursor(database.database(), gridTable());
        QVERIFY(cursor.open());
        CursorGridModel model(&cursor, gridColumns);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTableView view;
        model.bindView(&view);

        // Every cursor change must reach the model: insert adds the pending row (31), cancel
        // removes it, the Ativo filter gives the cursor's own count, delete drops to 29, and close
        // empties the grid. The tester checks each signal along the way.
        QCOMPARE(model.rowCount(), 30);
        QVERIFY(cursor.last());
        QVERIFY(cursor.insert());
        QCOMPARE(model.rowCount(), 31);
        QVERIFY(cursor.cancel());
        QCOMPARE(model.rowCount(), 30);
        QVERIFY(cursor.setFilter(QStringLiteral("Ativo")));
        QVERIFY(cursor.setFiltered(true));
        QCOMPARE(model.rowCount(), cursor.recordCount());
        QVERIFY(cursor.setFiltered(false));
        QVERIFY(cursor.first());
        QVERIFY(cursor.deleteRecord());
        QCOMPARE(model.rowCount(), 29);
        QVERIFY(cursor.setOrderByFields(QStringLiteral("Nome")));
        cursor.close();
        QCOMPARE(model.rowCount(), 0);
    }

    void showsTheCursorRows_data() { DataTestSupport::addBackendRows(); }
    void showsTheCursorRows()
    {
        TERVANE_TEST_DATABASE(database);
        TERVANE_GRID_TABLE(database, 12);
        TableCursor cursor(database.database(), gridTable());
        QVERIFY(cursor.open());
        CursorGridModel model(&cursor, gridColumns);

        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.headerData(CodigoColumn, Qt::Horizontal).toString(), QStringLiteral("Código"));
        // Row 9 holds code 10: an even code that is a multiple of 5, so Ativo has no value.
        QCOMPARE(model.index(9, CodigoColumn).data().toString(), QStringLiteral("10"));
        QCOMPARE(model.index(9, NomeColumn).data().toString(), QStringLiteral("NOME 0010"));
        // Dates show as day/month/year, and money with a comma and two decimals: Valor 10.5 for
        // code 10 shows as 10,50.
        QCOMPARE(model.index(9, DataColumn).data().toString(), QStringLiteral("11/01/2024"));
        QCOMPARE(model.index(9, ValorColumn).data().toString(), QStringLiteral("10,50"));
        // A logical with no value shows as PartiallyChecked. Row 1 is code 2, which is even and so
        // checked; row 2 is code 3, which is odd and so unchecked.
        QCOMPARE(model.index(9, AtivoColumn).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::PartiallyChecked);
        QCOMPARE(model.index(1, AtivoColumn).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        QCOMPARE(model.index(2, AtivoColumn).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        // EditRole gives the number itself: code 3 has Valor 3 + 0.5 = 3.5.
        QCOMPARE(model.index(2, ValorColumn).data(Qt::EditRole).toDouble(), 3.5);

        // With false as the column's third value, the logical is shown as the words Sim/Não and
        // has no check state.
        CursorGridModel asText(&cursor, {{QStringLiteral("Ativo"), QStringLiteral("Ativo"), false}});
        QCOMPARE(asText.index(1, 0).data().toString(), QStringLiteral("Sim"));
        QCOMPARE(asText.index(2, 0).data().toString(), QStringLiteral("Não"));
        QVERIFY(!asText.index(1, 0).data(Qt::CheckStateRole).isValid());
    }

    void showsAPendingRowAsItIsTyped_data() { DataTestSupport::addBackendRows(); }
    void showsAPendingRowAsItIsTyped()
    {
        TERVANE_TEST_DATABASE(database);
        TERVANE_GRID_TABLE(database, 5);
        TableCursor cursor(database.database(), gridTable());
        QVERIFY(cursor.open());
        CursorGridModel model(&cursor, gridColumns);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // The row being inserted is a grid row before it is posted: what is typed into the cursor
        // is shown at once and announced through dataChanged.
        QVERIFY(cursor.insert());
        QVERIFY(cursor.setValue(QStringLiteral("Nome"), QStringLiteral("NOVO")));
        const int pending = cursor.currentIndex();
        QCOMPARE(model.index(pending, NomeColumn).data().toString(), QStringLiteral("NOVO"));
        QVERIFY(!changed.isEmpty());

        QVERIFY(cursor.setValue(QStringLiteral("Codigo"), 100));
        QVERIFY(cursor.post());
        QCOMPARE(model.rowCount(), 6);
        // After post the new row stays in the grid, after the five filled rows, so the count is 6.
        QCOMPARE(model.index(5, NomeColumn).data().toString(), QStringLiteral("NOVO"));
    }

    void colorsRowsFromFieldsThatAreNotColumns_data() { DataTestSupport::addBackendRows(); }
    void colorsRowsFromFieldsThatAreNotColumns()
    {
        TERVANE_TEST_DATABASE(database);
        TERVANE_GRID_TABLE(database, 4);
        TableCursor cursor(database.database(), gridTable());
        QVERIFY(cursor.open());
        CursorGridModel model(&cursor, {{QStringLiteral("Nome"), QStringLiteral("Nome")}});
        const QColor grey(223, 223, 223);
        // The first argument names fields the callback needs even though they are not columns, and
        // the callback receives them in a map. Code 1 is odd, so Ativo is false and the row is
        // grey.
        model.setRowColors({QStringLiteral("Ativo")}, [grey](const QVariantMap &row) {
            GridRowColors colors;
            if (!row.value(QStringLiteral("Ativo")).toBool())
                colors.background = grey;
            return colors;
        });

        QCOMPARE(model.index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), grey); // code 1
        // Code 2 has Ativo true, so the callback returns empty colours and neither role has a
        // value.
        QVERIFY(!model.index(1, 0).data(Qt::BackgroundRole).isValid());                      // code 2
        QVERIFY(!model.index(1, 0).data(Qt::ForegroundRole).isValid());
    }

    void viewAndCursorFollowEachOther_data() { DataTestSupport::addBackendRows(); }
    void viewAndCursorFollowEachOther()
    {
        TERVANE_TEST_DATABASE(database);
        TERVANE_GRID_TABLE(database, 40);
        TableCursor cursor(database.database(), gridTable());
        QVERIFY(cursor.open());
        CursorGridModel model(&cursor, gridColumns);
        QTableView view;
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        model.bindView(&view);
        view.resize(500, 300);
        view.show();
        // The view must be shown and exposed before visualRect and mouse clicks give real
        // positions.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.currentIndex().row(), 0);

        // The cursor moves: the view follows and shows the row.
        QVERIFY(cursor.last());
        QCOMPARE(view.currentIndex().row(), 39);
        QVERIFY(view.viewport()->rect().intersects(view.visualRect(view.currentIndex())));
        // The key 7 is the seventh filled row, so the view moves to row 6.
        QVERIFY(cursor.findKey({7}));
        QCOMPARE(view.currentIndex().row(), 6);

        // The user clicks a row: the cursor follows.
        view.scrollToTop();
        const QModelIndex clicked = model.index(3, NomeColumn);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(clicked).center());
        // Clicking row 3 moves the cursor to code 4, and Down then moves it to code 5.
        QCOMPARE(cursor.currentIndex(), 3);
        QCOMPARE(cursor.value(QStringLiteral("Codigo")).toInt(), 4);
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(cursor.value(QStringLiteral("Codigo")).toInt(), 5);

        // A pending row the table refuses keeps the view where the cursor is.
        MessageBoxResponder responder;
        QVERIFY(cursor.insert());
        // Code 1 repeats the first row's code. Clicking row 0 tries to leave the pending row, the
        // table refuses it, and the box shows the cursor's error.
        QVERIFY(cursor.setValue(QStringLiteral("Codigo"), 1));
        const int pending = cursor.currentIndex();
        QCOMPARE(view.currentIndex().row(), pending);
        view.scrollToTop();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(0, NomeColumn)).center());
        QCOMPARE(responder.boxes().size(), 1);
        QCOMPARE(responder.last().text, cursor.lastError().text);
        QCOMPARE(cursor.state(), TableCursor::State::Insert);
        // The cursor stays in Insert on the pending row, and the view stays with it instead of
        // moving to the clicked row.
        QCOMPARE(view.currentIndex().row(), pending);
        QVERIFY(cursor.cancel());
        // Cancel returns the cursor to code 5, where it was before the insert.
        QCOMPARE(cursor.value(QStringLiteral("Codigo")).toInt(), 5);

        // A new order keeps the current row, and the view stays on it.
        QVERIFY(cursor.setOrderByFields(QStringLiteral("Valor")));
        QCOMPARE(view.currentIndex().row(), cursor.currentIndex());
        QCOMPARE(model.index(view.currentIndex().row(), CodigoColumn).data().toString(), QStringLiteral("5"));
    }

    void readsOnlyThePagesOnScreen_data() { DataTestSupport::addBackendRows(); }
    void readsOnlyThePagesOnScreen()
    {
        constexpr int Rows = 1000;
        TERVANE_TEST_DATABASE(database);
        TERVANE_GRID_TABLE(database, Rows);
        TableCursor cursor(database.database(), gridTable());
        QVERIFY(cursor.open());
        CursorGridModel model(&cursor, gridColumns);
        QTableView view;
        model.bindView(&view);
        view.resize(500, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Lets the view lay itself out and ask for the rows it shows before anything is counted.
        QCoreApplication::processEvents();

        QCOMPARE(model.rowCount(), Rows);
        QVERIFY(model.fetchedRowCount() > 0);
        // Only the rows on screen are read, at most one page out of 1000 rows.
        QVERIFY2(model.fetchedRowCount() <= CursorGridModel::PageSize, qPrintable(QString::number(model.fetchedRowCount())));

        // Far down: one more page, not the rows between.
        QVERIFY(cursor.findKey({850}));
        QCoreApplication::processEvents();
        QCOMPARE(view.currentIndex().row(), 849);
        QCOMPARE(model.index(849, NomeColumn).data().toString(), QStringLiteral("NOME 0850"));
        QCOMPARE(model.index(860, NomeColumn).data().toString(), QStringLiteral("NOME 0861"));
        // The first page plus the pages around rows 849 and 860, which may fall in two different
        // pages, is at most three pages; the rows in between are never read.
        QVERIFY2(model.fetchedRowCount() <= 3 * CursorGridModel::PageSize,
                 qPrintable(QString::number(model.fetchedRowCount())));
    }
};

QTEST_MAIN(tst_CursorGridModel)
#include "tst_cursorgridmodel.moc"
