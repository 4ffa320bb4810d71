/*
 * Drives the product registration window through Qt Test against a seeded products table. It
 * covers button states for each mode, keyboard shortcuts, insert, alter and delete with a
 * confirmation, grid headers and shading, searches, and bulk activation or deactivation of a
 * product line. Each test creates a database, inserts the six Products rows through fill, and
 * opens a ProductWindow while a MessageBoxResponder records any message box. Results are read back
 * from the database with statusOf or ProductTestData::rows, so the checks see what was stored
 * rather than what the window shows.
 */
#include "ProductTestData.h"
#include "data/TableCursor.h"
#include "kit/MainToolBarSuspender.h"
#include "kit/MessageBoxes.h"
#include "products/UAtivaLinha.h"
#include "products/UDesativaLinha.h"
#include "products/UMedic.h"
#include "support/WindowDriver.h"
#include "products/UProcuraProdutos.h"
#include "support/DataTestSupport.h"
#include "support/KeyTyping.h"
#include "support/WindowChecks.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

using namespace Kit;
using namespace Data;

using ProductTestData::Product;

namespace {

// BrowsingButtons are the buttons expected on while the cursor browses, and EditingButtons those
// expected on during an inclusion or alteration; buttonsAre swaps the two lists depending on the
// mode it checks.
const QStringList BrowsingButtons = {"btNav", "btIncluir", "btExcluir", "btAlterar", "btProcurar",
                                     "btAtivar", "btDesativar", "btFechar"};
const QStringList EditingButtons = {"btGravar", "btCancelar"};

// Descriptions in order: AAS, DIPIRONA, DIPROSPAN, LOSARTANA, OMEPRAZOL, PROTETOR SOLAR.
const QList<Product> Products = {
    {"7891000000017", "LOSARTANA 50MG", 30, "02", "SIM", "Ativo"},
    {"7896000000024", "DIPIRONA 500MG", 10, "04", "NÃO", "Ativo"},
    {"1230000000031", "AAS 100MG", 30, "01", "SIM", "Inativo"},
    {"7890000000048", "OMEPRAZOL 20MG", 28, "02", "SIM", "Ativo"},
    {"4560000000055", "PROTETOR SOLAR FPS 50", 1, "12", "NÃO", "Ativo"},
    {"7899000000062", "DIPROSPAN 1ML", 1, "01", "NÃO", "Inativo"},
};

QString statusOf(Database &database, const QString &codBarra)
{
    for (const QVariantMap &row : ProductTestData::rows(database, QStringLiteral("produtos"))) {
        if (row.value(QStringLiteral("CodBarra")).toString() == codBarra)
            return row.value(QStringLiteral("Status")).toString();
    }
    return QStringLiteral("<none>");
}

// The product window on its own, shown and active, freed before the database goes.
class ProductWindow : public WindowDriver<TFormMedic>
{
public:
    // The TFormMedic is built on the same Database the test filled, so the window shows exactly
    // the seeded rows.
    explicit ProductWindow(Database &database)
        : WindowDriver(new TFormMedic(database))
    {}

    // With browsing true, BrowsingButtons is passed first and EditingButtons second; with false,
    // the order is reversed.
    bool buttonsAre(bool browsing) const
    {
        return browsing ? enabledAre(BrowsingButtons, EditingButtons) : enabledAre(EditingButtons, BrowsingButtons);
    }
    // Reads the named field of the record under the window's cursor as text, which shows where a
    // search or save left the cursor.
    QString current(const QString &field) const { return window()->tbProdutos()->value(field).toString(); }
};

// An item chosen as the user does it: the combo box says it was activated.
void choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated in Qt, so without this emit any handler the
    // window ties to activated would not run.
    Q_EMIT combo->activated(index);
}

// Returns the last child of type T found under the window, or nullptr when none exists. QVERIFY on
// the result therefore fails when clicking a button or pressing a key did not open the tool.
template<typename T>
T *openedTool(TFormMedic *window)
{
    const QList<T *> tools = window->findChildren<T *>();
    return tools.isEmpty() ? nullptr : tools.last();
}

} // namespace

class tst_Medic : public QObject
{
    Q_OBJECT

private:
    // Inserts the six Products rows; on failure the message goes into error for QVERIFY2.
    bool fill(Database &database, QString *error) { return ProductTestData::insertProducts(database, Products, error); }

private Q_SLOTS:
    void statesAndKeys()
    {
        TestDatabase database(QStringLiteral("sqlite"));
        QString error;
        // The && short-circuits, so when create fails fill is skipped and error holds the creation
        // message.
        QVERIFY2(database.create(&error) && fill(database.database(), &error), qPrintable(error));
        MessageBoxResponder responder;
        ProductWindow form(database.database());
        QVERIFY(form.isActive());
        QCOMPARE(form.window()->windowTitle(), QStringLiteral("Cadastro de Produtos"));
        QVERIFY(form.buttonsAre(true));
        QCOMPARE(form.find<QAbstractButton>("btIncluir")->toolTip(), QStringLiteral("Incluir produtos"));
        QCOMPARE(form.find<QAbstractButton>("btCancelar")->toolTip(),
                 QStringLiteral("Cancelar inclusão/alteração de dados"));

        // F12 and F7 do nothing while their buttons are off.
        form.key(Qt::Key_F12);
        form.key(Qt::Key_F7);
        QVERIFY(form.buttonsAre(true));

        // F8 starts an inclusion: the editing buttons turn on, focus goes to the bar-code field
        // and the cursor enters Insert state.
        form.key(Qt::Key_F8);
        QVERIFY(form.buttonsAre(false));
        QCOMPARE(QApplication::focusWidget(), form.find("dbCodBarra"));
        QCOMPARE(form.window()->tbProdutos()->state(), TableCursor::State::Insert);
        // Esc during an inclusion does not close the window; F9 does not search.
        form.key(Qt::Key_Escape);
        form.key(Qt::Key_F9);
        QVERIFY(form.window()->isVisible());
        QVERIFY(!openedTool<TFormProcuraProdutos>(form.window()));
        // F7 cancels the inclusion, and the record count still equals the six seeded rows, so
        // nothing was stored.
        form.key(Qt::Key_F7);
        QVERIFY(form.buttonsAre(true));
        QCOMPARE(form.window()->tbProdutos()->state(), TableCursor::State::Browse);
        QCOMPARE(form.window()->tbProdutos()->recordCount(), Products.size());

        // In browse mode F9 opens the search tool, and no message box appears.
        form.key(Qt::Key_F9);
        QVERIFY(openedTool<TFormProcuraProdutos>(form.window()));
        QVERIFY(responder.boxes().isEmpty());

        // Nothing is cut at the sizes the windows open with.
        form.click(QStringLiteral("btAtivar"));
        form.click(QStringLiteral("btDesativar"));
        const QList<QWidget *> windows{form.window(), openedTool<TFormProcuraProdutos>(form.window()),
                                       openedTool<TFormAtivaLinha>(form.window()),
                                       openedTool<TFormDesativaLinha>(form.window())};
        for (QWidget *window : windows) {
            // A null entry here means one of the tools was not opened.
            QVERIFY(window);
            // Each window must be exposed before its texts are measured.
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(WindowChecks::cutTexts(window), QStringList());
        }
    }

    // Adds one data row per backend, so the test runs once on each.
    void includeAndSave_data() { DataTestSupport::addBackendRows(); }
    void includeAndSave()
    {
        TERVANE_TEST_DATABASE(database);
        QString error;
        QVERIFY2(fill(database.database(), &error), qPrintable(error));
        MessageBoxResponder responder;
        ProductWindow form(database.database());
        QVERIFY(form.isActive());
        // A search leaves the products in bar-code order until the next save.
        QVERIFY(TFormProcuraProdutos::procura(*form.window()->tbProdutos(), QStringLiteral("7")));
        // After searching "7", a digit string, the cursor is ordered by bar code.
        QCOMPARE(form.window()->tbProdutos()->orderFields(), QStringList{QStringLiteral("CodBarra")});

        form.click(QStringLiteral("btIncluir"));
        typeText(QApplication::focusWidget(), QStringLiteral("7895000000079"));
        form.key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.find("dbMedicamento"));
        // The field turns the typed lower case into upper case and keeps 36 characters: "ATENOLOL
        // 25MG COM UM NOME LONGO DEMA" is exactly 36, and the rest of the phrase is dropped.
        typeText(QApplication::focusWidget(), QStringLiteral("atenolol 25mg com um nome longo demais para o campo"));
        QCOMPARE(form.find<QLineEdit>("dbMedicamento")->text(), QStringLiteral("ATENOLOL 25MG COM UM NOME LONGO DEMA"));
        form.key(Qt::Key_Return);
        // This goes into the quantity field, stored as Und_Embalagem and checked as 30.0 below.
        typeText(QApplication::focusWidget(), QStringLiteral("30"));
        form.key(Qt::Key_Return);
        auto linha = form.find<QComboBox>("dbClassProduto");
        QCOMPARE(QApplication::focusWidget(), linha);
        const int generic = linha->findText(QStringLiteral("02 - GENÉRICOS"));
        QVERIFY(generic >= 0);
        choose(linha, generic);
        // Index 0 of the use and status combos is stored as "SIM" and "Ativo", as the row checks
        // below confirm.
        choose(form.find<QComboBox>("dbComboUso"), 0);
        choose(form.find<QComboBox>("dbComboStatus"), 0);
        // F12 saves. No message box may appear, and if one does its texts are printed in the
        // failure message.
        form.key(Qt::Key_F12);
        QVERIFY2(responder.boxes().isEmpty(), qPrintable(responder.texts().join('|')));
        QVERIFY(form.buttonsAre(true));
        // After the save the order returns to Descricao, ending the bar-code order the search set.
        QCOMPARE(form.window()->tbProdutos()->orderFields(), QStringList{QStringLiteral("Descricao")});

        // found makes the test fail if the new bar code never reached the table, instead of
        // passing because the loop body never ran.
        bool found = false;
        for (const QVariantMap &row : ProductTestData::rows(database.database(), QStringLiteral("produtos"))) {
            if (row.value(QStringLiteral("CodBarra")).toString() != QLatin1String("7895000000079"))
                continue;
            found = true;
            QCOMPARE(row.value(QStringLiteral("Descricao")).toString(), QStringLiteral("ATENOLOL 25MG COM UM NOME LONGO DEMA"));
            QCOMPARE(row.value(QStringLiteral("Und_Embalagem")).toDouble(), 30.0);
            QCOMPARE(row.value(QStringLiteral("CodClass")).toString(), QStringLiteral("02"));
            QCOMPARE(row.value(QStringLiteral("Usocontinuo")).toString(), QStringLiteral("SIM"));
            QCOMPARE(row.value(QStringLiteral("Status")).toString(), QStringLiteral("Ativo"));
        }
        QVERIFY(found);

        // Alter, then delete after the confirmation.
        QCOMPARE(form.current(QStringLiteral("CodBarra")), QStringLiteral("7895000000079"));
        // Alter also puts focus on the bar-code field; status index 1 is stored as "Inativo".
        form.click(QStringLiteral("btAlterar"));
        QCOMPARE(QApplication::focusWidget(), form.find("dbCodBarra"));
        choose(form.find<QComboBox>("dbComboStatus"), 1);
        form.click(QStringLiteral("btGravar"));
        QCOMPARE(statusOf(database.database(), QStringLiteral("7895000000079")), QStringLiteral("Inativo"));
        // The No answer is queued before the click, so the confirmation box is answered and the
        // record must survive.
        responder.enqueue(QMessageBox::No);
        form.click(QStringLiteral("btExcluir"));
        QCOMPARE(responder.last().text, QStringLiteral("Deseja excluir esse registro ?"));
        QCOMPARE(statusOf(database.database(), QStringLiteral("7895000000079")), QStringLiteral("Inativo"));
        responder.enqueue(QMessageBox::Yes);
        form.click(QStringLiteral("btExcluir"));
        QCOMPARE(statusOf(database.database(), QStringLiteral("7895000000079")), QStringLiteral("<none>"));
    }

    void gridShowsLinesAndInactiveRows()
    {
        TestDatabase database(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(database.create(&error) && fill(database.database(), &error), qPrintable(error));
        ProductWindow form(database.database());
        auto grid = form.find<QTableView>("DBGrid1");
        // The tester checks the grid model's consistency for as long as it exists and reports any
        // breach as a QtTest failure.
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModel *model = grid->model();
        QStringList titles;
        for (int column = 0; column < model->columnCount(); ++column)
            titles.append(model->headerData(column, Qt::Horizontal).toString());
        // Six columns, with the line shown in the fifth and the status in the sixth.
        QCOMPARE(titles, (QStringList{"Código", "Descrição", "Qtde", "Uso contínuo", "Linha", "Status"}));
        // Description order: AAS (inactive, line 01) first, DIPIRONA (active, line 04) second.
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("AAS 100MG"));
        // The line column shows the stored code followed by the line's name.
        QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("01 - REFERÊNCIA"));
        QCOMPARE(model->index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(223, 223, 223));
        QCOMPARE(model->index(1, 4).data().toString(), QStringLiteral("04 - MIP (SEM PRESCRIÇÃO)"));
        QVERIFY(!model->index(1, 2).data(Qt::BackgroundRole).isValid());
    }

    // Digits search by bar code and letters by description. Sorted bar codes run 1230…, 4560…,
    // 7890000000048, so "789" lands on OMEPRAZOL. "DIPI" sorts before "DIPR", so "DIP" lands on
    // DIPIRONA. An empty text lands on AAS, the first description. "ZZZ" sorts after every
    // description, leaving the cursor at eof on PROTETOR SOLAR, the last one.
    void search_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("codBarra");
        for (const QString &backend : DataTestSupport::backends) {
            const QByteArray b = backend.toLatin1();
            QTest::newRow(QByteArray(b + ", 789: first bar code from 789").constData()) << backend << "789" << "CodBarra" << "7890000000048";
            QTest::newRow(QByteArray(b + ", DIP: first description from DIP").constData()) << backend << "DIP" << "Descricao" << "7896000000024";
            QTest::newRow(QByteArray(b + ", empty: first product").constData()) << backend << "" << "Descricao" << "1230000000031";
            QTest::newRow(QByteArray(b + ", beyond the last").constData()) << backend << "ZZZ" << "Descricao" << "4560000000055";
        }
    }
    void search()
    {
        TERVANE_TEST_DATABASE(database);
        QString error;
        QVERIFY2(fill(database.database(), &error), qPrintable(error));
        QFETCH(QString, text);
        QFETCH(QString, order);
        QFETCH(QString, codBarra);
        MessageBoxResponder responder;
        ProductWindow form(database.database());
        // Starting from the last record shows that the search moved the cursor; for example, the
        // empty search must come back to AAS.
        form.window()->tbProdutos()->last();
        form.key(Qt::Key_F9);
        auto search = openedTool<TFormProcuraProdutos>(form.window());
        QVERIFY(search);
        QVERIFY(QTest::qWaitForWindowActive(search));
        QCOMPARE(search->windowTitle(), QStringLiteral("Procurar Produtos"));
        // The QPointer becomes null once the search window is deleted, which QTRY_VERIFY waits for
        // after Return.
        const QPointer<TFormProcuraProdutos> guard(search);
        // The text is typed in lower case, yet it must still find the upper-case descriptions.
        typeText(search->findChild<QLineEdit *>("edProcura"), text.toLower());
        QTest::keyClick(search->findChild<QLineEdit *>("edProcura"), Qt::Key_Return);
        QTRY_VERIFY(!guard);
        QVERIFY(responder.boxes().isEmpty());
        QCOMPARE(form.window()->tbProdutos()->orderFields(), QStringList{order});
        // Only the row beyond the last description leaves the cursor at eof.
        if (text == QLatin1String("ZZZ"))
            QVERIFY(form.window()->tbProdutos()->eof());
        QCOMPARE(form.current(QStringLiteral("CodBarra")), codBarra);
    }

    void lineActivation_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("changed");
        for (const QString &backend : DataTestSupport::backends) {
            const QByteArray b = backend.toLatin1();
            QTest::newRow(QByteArray(b + ", activate line 01").constData()) << backend << "ativa" << "01 - REFERÊNCIA"
                                                    << QStringList{"1230000000031", "7899000000062"};
            QTest::newRow(QByteArray(b + ", deactivate line 02").constData()) << backend << "desativa" << "02 - GENÉRICOS"
                                                      << QStringList{"7891000000017", "7890000000048"};
            QTest::newRow(QByteArray(b + ", line without products").constData()) << backend << "ativa" << "13 - SUPLEMENTOS" << QStringList();
            QTest::newRow(QByteArray(b + ", not a line code").constData()) << backend << "desativa" << "XX" << QStringList();
        }
    }
    void lineActivation()
    {
        TERVANE_TEST_DATABASE(database);
        QString error;
        QVERIFY2(fill(database.database(), &error), qPrintable(error));
        QFETCH(QString, window);
        QFETCH(QString, line);
        QFETCH(QStringList, changed);
        const QString status = window == QLatin1String("ativa") ? QStringLiteral("Ativo") : QStringLiteral("Inativo");
        // Snapshot of each seeded status, used to check that products outside the line keep their
        // value.
        QHash<QString, QString> before;
        for (const Product &product : Products)
            before.insert(QString::fromUtf8(product.codBarra), QString::fromUtf8(product.status));

        MessageBoxResponder responder;
        ProductWindow form(database.database());
        form.click(window == QLatin1String("ativa") ? QStringLiteral("btAtivar") : QStringLiteral("btDesativar"));
        // Both tools are cast to their common base LineStatusWindow, and the static_cast gives the
        // two branches of the conditional one type.
        LineStatusWindow *tool = window == QLatin1String("ativa")
                                     ? static_cast<LineStatusWindow *>(openedTool<TFormAtivaLinha>(form.window()))
                                     : openedTool<TFormDesativaLinha>(form.window());
        QVERIFY(tool);
        QCOMPARE(tool->windowTitle(), window == QLatin1String("ativa") ? QStringLiteral("Ativar Linhas de Produtos")
                                                                        : QStringLiteral("Desativação de Linha de Produto"));
        QCOMPARE(tool->barra()->value(), 0);
        QVERIFY(tool->comboLinha()->count() >= 10);
        QList<int> steps;
        // Every progress value is recorded so the exact sequence can be compared below.
        connect(tool->barra(), &QProgressBar::valueChanged, this, [&steps](int value) { steps.append(value); });
        const QPointer<LineStatusWindow> guard(tool);
        QVERIFY(QTest::qWaitForWindowActive(tool));
        // setEditText enters the text as typed, so "XX", which is not in the list, also reaches
        // the tool.
        tool->comboLinha()->setEditText(line);
        QTest::keyClick(tool->comboLinha(), Qt::Key_Return); // to the action button
        QVERIFY(tool->focusWidget());
        QCOMPARE(tool->focusWidget()->objectName(),
                 window == QLatin1String("ativa") ? QStringLiteral("btAtivar") : QStringLiteral("btDesativar"));
        QTest::keyClick(tool->focusWidget(), Qt::Key_Return);
        // The tool closes itself once the line has been processed.
        QTRY_VERIFY(!guard);
        QVERIFY(responder.boxes().isEmpty());
        // Fewer than 50 products: 2 more after every product, then 100.
        QList<int> expected;
        for (int i = 1; i <= Products.size(); ++i)
            expected.append(2 * i);
        expected.append(100);
        QCOMPARE(steps, expected);
        // Each seeded product gets the target status if it is listed in changed, and otherwise
        // keeps its snapshot value.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(statusOf(database.database(), it.key()), changed.contains(it.key()) ? status : it.value());
        // The window's cursor is left at eof after the tool finishes.
        QVERIFY(form.window()->tbProdutos()->eof());
    }

    void lineStopsAtARecordInUse_data() { DataTestSupport::addBackendRows(); }
    void lineStopsAtARecordInUse()
    {
        TERVANE_TEST_DATABASE(database);
        QString error;
        // Line 02 in description order: LOSARTANA, OMEPRAZOL, then the added ones.
        QList<Product> products = Products;
        products.append({"1000000000086", "ZINCO QUELATO", 60, "02", "NÃO", "Ativo"});
        QVERIFY2(ProductTestData::insertProducts(database.database(), products, &error), qPrintable(error));
        // A second connection edits OMEPRAZOL and keeps the edit open, so the window's connection
        // finds that record in use.
        auto other = database.openAnother(&error);
        QVERIFY2(other, qPrintable(error));
        TableCursor held(*other, QStringLiteral("produtos"));
        // The cursor is ordered by CodBarra so that findKey can look up the bar code.
        QVERIFY(held.open() && held.setOrderByFields(QStringLiteral("CodBarra")));
        QVERIFY(held.findKey({QStringLiteral("7890000000048")})); // OMEPRAZOL
        QVERIFY2(held.edit(), qPrintable(held.lastError().text));

        MessageBoxResponder responder;
        ProductWindow form(database.database());
        form.click(QStringLiteral("btDesativar"));
        auto tool = openedTool<TFormDesativaLinha>(form.window());
        QVERIFY(tool);
        tool->comboLinha()->setEditText(QStringLiteral("02 - GENÉRICOS"));
        QTest::mouseClick(tool->findChild<QAbstractButton *>("btDesativar"), Qt::LeftButton);
        // LOSARTANA, before the held record, is already inactive; OMEPRAZOL and ZINCO stay active.
        // The tool stays open with the bar below 100, and no override cursor is left behind.
        QCOMPARE(responder.texts(), QStringList{QStringLiteral("Registro está sendo usado...!\nTente novamente!")});
        QCOMPARE(responder.last().caption, QStringLiteral("Mensagem"));
        QVERIFY(tool->isVisible());
        QVERIFY(tool->barra()->value() < 100);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(statusOf(database.database(), QStringLiteral("7891000000017")), QStringLiteral("Inativo"));
        QCOMPARE(statusOf(database.database(), QStringLiteral("7890000000048")), QStringLiteral("Ativo"));
        QCOMPARE(statusOf(database.database(), QStringLiteral("1000000000086")), QStringLiteral("Ativo"));
        // Releases the held edit before the second connection goes away.
        held.cancel();
    }

    void toolWindowsCloseWithTheProductWindow()
    {
        TestDatabase database(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(database.create(&error) && fill(database.database(), &error), qPrintable(error));
        QMainWindow frame;
        auto bar = frame.addToolBar(QStringLiteral("Barra"));
        frame.show();
        MainToolBarSuspender::registerToolBar(bar);
        // The QPointer becomes null when Escape closes the window and the window is deleted.
        QPointer<TFormMedic> window = new TFormMedic(database.database());
        window->show();
        QVERIFY(!bar->isVisibleTo(&frame));
        QTest::mouseClick(window->findChild<QAbstractButton *>("btAtivar"), Qt::LeftButton);
        QTest::mouseClick(window->findChild<QAbstractButton *>("btDesativar"), Qt::LeftButton);
        window->findChild<QAbstractButton *>("btProcurar")->click();
        const QPointer<QWidget> ativa = openedTool<TFormAtivaLinha>(window);
        const QPointer<QWidget> desativa = openedTool<TFormDesativaLinha>(window);
        const QPointer<QWidget> procura = openedTool<TFormProcuraProdutos>(window);
        QVERIFY(ativa && desativa && procura);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!window);
        // All three tools are deleted together with the product window.
        QVERIFY(!ativa && !desativa && !procura);
        QVERIFY(bar->isVisibleTo(&frame));
        // Clears the registration before frame and its bar are destroyed at the end of the test.
        MainToolBarSuspender::registerToolBar(nullptr);
    }
};

// Creates the application and runs each private slot as a test, feeding every slot that has a
// _data companion with its rows.
QTEST_MAIN(tst_Medic)
#include "tst_medic.moc"
