/*
 * Tests the purchase window TFormCRM, driven through key clicks as a pharmacist would use it. A
 * seeded database is opened on a patient cursor with the clock frozen at Now. PurchaseWindow owns
 * the cursor and the window, and its enter and enterPurchase helpers walk the field chain that F8
 * starts and F12 saves. Message boxes are answered by MessageBoxResponder, so refusals and
 * confirmations can be read back. Other tests cover the computed duration and next date, the
 * stored rows, row colours, the print preview, the wait for a held table lock, opening from the
 * main window, and concurrent saves from separate probe processes.
 */
#include "ProductTestData.h"
#include "data/TableCursor.h"
#include "frame/AppContext.h"
#include "frame/UTervane.h"
#include "patients/Unit2.h"
#include "products/ProductWindows.h"
#include "products/UFormQRProximaCompra.h"
#include "products/UMedic.h"
#include "kit/Clock.h"
#include "kit/MessageBoxes.h"
#include "products/Unit7.h"
#include "reportengine/PreviewWindow.h"
#include "reports/PrintProcedure.h"
#include "support/DataTestSupport.h"
#include "support/KeyTyping.h"
#include "support/PrintedText.h"
#include "support/WindowChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTableView>
#include <QtTest>

using namespace Kit;
using namespace Data;

using ProductTestData::Product;

namespace {

// The frozen clock. editData is expected to show 20/02/2024, and saved rows to carry 09:30:15.
const QDateTime Now(QDate(2024, 2, 20), QTime(9, 30, 15));
const QDate Today = Now.date();
// The date stored when a purchase has no next-purchase date. The list and the printout show it as
// "30/12/1899".
const QDate NoNextPurchase(1899, 12, 30);
// Rows for Patient + 1 must never appear in this patient's window or printout.
constexpr int Patient = 7;

// In the table's own order, which the product list keeps until the first search.
const QList<Product> Products = {
    {"7891000000017", "LOSARTANA 50MG", 30, "02", "SIM", "Ativo"},
    {"7896000000024", "DIPIRONA 500MG", 10, "04", "NÃO", "Ativo"},
    {"7897000000031", "CAPTOPRIL 25MG", 14, "02", "SIM", "Ativo"},
    {"7898000000048", "INSULINA NPH", 1, "01", "SIM", "Ativo"},
    {"7899000000055", "GLICOSIMETRO", -1, "09", "NÃO", "Ativo"},
    {"1000000000062", "AAS 100MG", 30, "01", "sim", "Inativo"},
};

// Stops at the first failed insert. The error then describes that insert.
bool fill(Database &database, QString *error)
{
    return ProductTestData::insertProducts(database, Products, error)
           && ProductTestData::insertPatient(database, Patient, QStringLiteral("MARIA DAS DORES"), error)
           && ProductTestData::insertPatient(database, Patient + 1, QStringLiteral("JOSÉ LIMA"), error);
}

QList<QVariantMap> purchases(Database &database)
{
    return ProductTestData::rows(database, QStringLiteral("crm"));
}

// The purchase window on the patient, shown and active; the clock stands still at Now.
class PurchaseWindow
{
public:
    // The clock is set before the window is built, so its date field reads Now. isReady is only
    // true when the patient was found and the window became active.
    explicit PurchaseWindow(Database &database, int patient = Patient)
        : m_patients(database, QStringLiteral("Clientes"))
    {
        Clock::setNow(Now);
        m_patients.open();
        m_found = m_patients.findKey({patient});
        m_window = new TFormCRM(database, &m_patients);
        m_window->show();
        m_active = QTest::qWaitForWindowActive(m_window);
    }
    ~PurchaseWindow()
    {
        // The QPointer makes this a no-op when the window already deleted itself, for example
        // after Escape. The clock is reset so later tests get the real time.
        delete m_window.data();
        Clock::reset();
    }

    bool isReady() const { return m_found && m_active; }
    TFormCRM *window() const { return m_window; }
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }
    QLineEdit *edit(const QString &name) const { return find<QLineEdit>(name); }
    // Empty when no widget has the focus.
    QString focusName() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    void key(Qt::Key key) const { QTest::keyClick(QApplication::focusWidget(), key); }
    // Replaces the text of the field that has the focus, as the user would, then Enter.
    void enter(const QString &text) const
    {
        // Selects all and sends Backspace to empty the field before typing, so earlier text such
        // as Qtde's "0" is replaced rather than appended to.
        auto field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (field)
            field->selectAll();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        typeText(QApplication::focusWidget(), text);
        key(Qt::Key_Return);
    }
    // F8 and the steps up to the next-purchase date.
    void enterPurchase(const QString &product, const QString &qtde, const QString &posologia, const QString &carencia) const
    {
        // Stops before the Enter on the next-purchase date, so callers decide whether to press F12
        // or change that date first.
        key(Qt::Key_F8);
        enter(product);  // to the product list
        key(Qt::Key_Return); // chooses the product
        enter(qtde);
        enter(posologia);
        enter(carencia);
    }

private:
    TableCursor m_patients;
    QPointer<TFormCRM> m_window;
    bool m_found = false;
    bool m_active = false;
};

} // namespace

class tst_CRM : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Duration is package units × Qtde / posologia, and halves round to the even neighbour: 7.5
    // gives 8, 2.5 gives 2, 3.5 gives 4. The next date is today + duration + grace days, for
    // example 30 + 5 = 35 days. When duration + grace is 0, the field is left empty and
    // NoNextPurchase is stored. That happens with posologia 0 or empty, INSULINA's 0.25 rounding
    // to 0, GLICOSIMETRO without units, and 30 − 30.
    void purchaseSteps_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("qtde");
        QTest::addColumn<QString>("posologia");
        QTest::addColumn<QString>("carencia");
        QTest::addColumn<QString>("duracao");
        QTest::addColumn<QString>("proxima");
        QTest::addColumn<QDate>("stored");
        const auto day = [](int days) { return Today.addDays(days); };
        const auto text = [](const QDate &date) { return date.toString(QStringLiteral("dd/MM/yyyy")); };
        QTest::newRow("30 x 1 / 4 = 8") << "LOSARTANA" << "1" << "4" << "0" << "8" << text(day(8)) << day(8);
        QTest::newRow("10 x 1 / 4 = 2") << "DIPIRONA" << "1" << "4" << "0" << "2" << text(day(2)) << day(2);
        QTest::newRow("14 x 1 / 4 = 4") << "CAPTOPRIL" << "1" << "4" << "0" << "4" << text(day(4)) << day(4);
        QTest::newRow("30 x 2 / 2 = 30, 5 grace days") << "LOSARTANA" << "2" << "2" << "5" << "30" << text(day(35))
                                                       << day(35);
        // "7891" matches LOSARTANA's bar code prefix: 30 days − 10 grace days gives day 20.
        QTest::newRow("bar code, negative grace days") << "7891" << "1" << "1" << "-10" << "30" << text(day(20))
                                                       << day(20);
        QTest::newRow("posologia 0: no date") << "LOSARTANA" << "1" << "0" << "0" << "0" << "" << NoNextPurchase;
        QTest::newRow("empty posologia is 0") << "LOSARTANA" << "1" << "" << "3" << "0" << "" << NoNextPurchase;
        QTest::newRow("D = 0, C = 0: today") << "INSULINA" << "1" << "4" << "0" << "0" << "" << NoNextPurchase;
        QTest::newRow("D = 30, C = -30: today") << "LOSARTANA" << "1" << "1" << "-30" << "30" << "" << NoNextPurchase;
        QTest::newRow("no package units") << "GLICOSIMETRO" << "2" << "1" << "0" << "0" << "" << NoNextPurchase;
    }
    void purchaseSteps()
    {
        QFETCH(QString, product);
        QFETCH(QString, qtde);
        QFETCH(QString, posologia);
        QFETCH(QString, carencia);
        QFETCH(QString, duracao);
        QFETCH(QString, proxima);
        QFETCH(QDate, stored);
        // Each data row gets a fresh database, so exactly one stored row can be expected.
        TestDatabase database(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(database.create(&error) && fill(database.database(), &error), qPrintable(error));
        MessageBoxResponder responder;
        PurchaseWindow form(database.database());
        QVERIFY(form.isReady());
        QCOMPARE(form.edit("Cliente")->text(), QStringLiteral("MARIA DAS DORES"));
        QCOMPARE(form.edit("CodCliente")->text(), QString::number(Patient));
        QCOMPARE(form.edit("editData")->text(), QStringLiteral("20/02/2024"));
        // Saving (BitBtn3) stays off until the grace days are entered.
        QVERIFY(!form.find("BitBtn3")->isEnabled());
        QCOMPARE(WindowChecks::cutTexts(form.window()), QStringList());

        form.key(Qt::Key_F8);
        QCOMPARE(form.focusName(), QStringLiteral("EditProd"));
        // While entering, BitBtn2 is the only one of these buttons that stays enabled.
        QVERIFY(!form.find("BitBtn4")->isEnabled() && !form.find("BitBtn1")->isEnabled()
                && !form.find("btImprimir")->isEnabled() && form.find("BitBtn2")->isEnabled());
        form.enter(product);
        QCOMPARE(form.focusName(), QStringLiteral("GridProd"));
        form.key(Qt::Key_Return);
        QCOMPARE(form.focusName(), QStringLiteral("EditQtde"));
        const QString description = form.window()->tbProdutos()->value(QStringLiteral("Descricao")).toString();
        // The search text must match the start of the chosen product's description or its bar
        // code, and EditProd then shows the full description.
        QVERIFY2(description.startsWith(product) || form.window()->tbProdutos()->value("CodBarra").toString().startsWith(product),
                 qPrintable(description));
        QCOMPARE(form.edit("EditProd")->text(), description);
        form.enter(qtde);
        QCOMPARE(form.focusName(), QStringLiteral("EditPosologia"));
        form.enter(posologia);
        QCOMPARE(form.edit("EditNumDias")->text(), duracao);
        QCOMPARE(form.focusName(), QStringLiteral("edCarencia"));
        QVERIFY(!form.find("BitBtn3")->isEnabled());
        form.enter(carencia);
        QCOMPARE(form.edit("EditCompra")->text(), proxima);
        QCOMPARE(form.focusName(), QStringLiteral("EditCompra"));
        QVERIFY(form.find("BitBtn3")->isEnabled());
        form.key(Qt::Key_Return);
        QCOMPARE(form.focusName(), QStringLiteral("BitBtn3"));
        form.key(Qt::Key_F12);
        // A successful save raises no message box.
        QVERIFY2(responder.boxes().isEmpty(), qPrintable(responder.texts().join('|')));

        const QList<QVariantMap> rows = purchases(database.database());
        QCOMPARE(rows.size(), 1);
        const QVariantMap &row = rows.first();
        QCOMPARE(row.value("CodCliente").toInt(), Patient);
        QCOMPARE(row.value("Descricao").toString(), description);
        QCOMPARE(row.value("ProxCompra").toDate(), stored);
        QCOMPARE(row.value("Qtde").toInt(), qtde.toInt());
        QCOMPARE(row.value("Posologia").toInt(), posologia.toInt());
        QCOMPARE(row.value("Numdias").toInt(), duracao.toInt());
        QCOMPARE(row.value("DataCompra").toDate(), Today);
        QCOMPARE(row.value("HoraCompra").toTime(), Now.time());
        // The window does not store an attendant.
        QVERIFY(row.value("CodAtendente").isNull());
        // Ready for the next purchase, in the entering state.
        QCOMPARE(form.focusName(), QStringLiteral("EditProd"));
        QCOMPARE(form.edit("EditProd")->text(), QString());
        QCOMPARE(form.edit("edUnd")->text(), QString());
        QCOMPARE(form.edit("EditQtde")->text(), QStringLiteral("0"));
        QVERIFY(!form.find("BitBtn3")->isEnabled() && form.find("BitBtn2")->isEnabled());
        QCOMPARE(form.find<QTableView>("GridCRM")->model()->rowCount(), 1);
    }

    // An empty focus means the message comes from converting a field's text, as an invalid integer
    // or date. Those rows check for a Critical icon instead of the "Mensagem" caption and the
    // focus.
    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty product, Enter") << "enter-empty" << "Preencha o campo PRODUTO !" << "EditProd";
        QTest::newRow("empty product, save") << "save-empty" << "Preencha o campo PRODUTO !" << "EditProd";
        QTest::newRow("Qtde 0") << "qtde-0" << "Preencha o campo QTDE !" << "EditQtde";
        QTest::newRow("empty Qtde") << "qtde-empty" << "'' não é um valor inteiro válido." << "";
        QTest::newRow("bad date") << "bad-date" << "'31/02/2024' não é uma data válida." << "";
        QTest::newRow("inactive product") << "inactive" << "O produto selecionado está INATIVO !" << "GridProd";
    }
    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestDatabase database(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(database.create(&error) && fill(database.database(), &error), qPrintable(error));
        MessageBoxResponder responder;
        PurchaseWindow form(database.database());
        QVERIFY(form.isReady());
        // Each case reaches its refusal along a different key path. All of them must leave the crm
        // table empty.
        if (what == QLatin1String("enter-empty")) {
            form.key(Qt::Key_F8);
            form.key(Qt::Key_Return);
        } else if (what == QLatin1String("save-empty")) {
            form.enterPurchase(QStringLiteral("LOSARTANA"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"));
            form.edit("EditProd")->clear();
            form.key(Qt::Key_F12);
        } else if (what == QLatin1String("qtde-0")) {
            form.enterPurchase(QStringLiteral("LOSARTANA"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
            form.key(Qt::Key_F12);
        } else if (what == QLatin1String("qtde-empty")) {
            form.enterPurchase(QStringLiteral("LOSARTANA"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"));
            form.edit("EditQtde")->clear();
            form.key(Qt::Key_F12);
        } else if (what == QLatin1String("bad-date")) {
            form.enterPurchase(QStringLiteral("LOSARTANA"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"));
            form.enter(QStringLiteral("31/02/2024"));
            form.key(Qt::Key_F12);
        } else if (what == QLatin1String("inactive")) {
            form.key(Qt::Key_F8);
            form.enter(QStringLiteral("AAS"));
            form.key(Qt::Key_Return);
            QCOMPARE(form.edit("EditProd")->text(), QStringLiteral("AAS"));
            QCOMPARE(form.edit("edUnd")->text(), QString());
        }
        // Exactly one message, with this text.
        QCOMPARE(responder.texts(), QStringList{message});
        if (!focus.isEmpty()) {
            QCOMPARE(responder.last().caption, QStringLiteral("Mensagem"));
            QCOMPARE(form.focusName(), focus);
        } else {
            QCOMPARE(responder.last().icon, QMessageBox::Critical);
        }
        QVERIFY(purchases(database.database()).isEmpty());
    }

    void keys()
    {
        TestDatabase database(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(database.create(&error) && fill(database.database(), &error), qPrintable(error));
        // One stored purchase, so the list has a row to start on and for Del to remove.
        QVERIFY2(ProductTestData::insertPurchase(database.database(), Patient, QStringLiteral("7891000000017"),
                                                 Today.addDays(-40), Today.addDays(-10), &error),
                 qPrintable(error));
        MessageBoxResponder responder;
        PurchaseWindow form(database.database());
        QVERIFY(form.isReady());
        QCOMPARE(form.focusName(), QStringLiteral("GridCRM"));
        int finished = 0;
        // Counts clicks on BitBtn2, which F7 triggers while entering.
        connect(form.find<QAbstractButton>("BitBtn2"), &QAbstractButton::clicked, this, [&finished] { ++finished; });

        form.key(Qt::Key_F8);
        // Escape does not close the window while entering.
        form.key(Qt::Key_Escape); // "Fechar" is off while entering
        QVERIFY(form.window()->isVisible());
        // The ring of Up and Down, from "Qtde:" on.
        form.edit("EditQtde")->setFocus();
        // Down cycles Qtde, Posologia, NumDias, Carência, Compra and back to Produto. Up from Qtde
        // also reaches Produto.
        const QStringList down{"EditPosologia", "EditNumDias", "edCarencia", "EditCompra", "EditProd"};
        for (const QString &next : down) {
            form.key(Qt::Key_Down);
            QCOMPARE(form.focusName(), next);
        }
        form.edit("EditQtde")->setFocus();
        form.key(Qt::Key_Up);
        QCOMPARE(form.focusName(), QStringLiteral("EditProd"));
        form.edit("EditCompra")->setFocus();
        form.key(Qt::Key_Up);
        QCOMPARE(form.focusName(), QStringLiteral("edCarencia"));
        // Correcting the duration by hand: its Enter sets the grace days to 0.
        form.edit("edCarencia")->setText(QStringLiteral("9"));
        form.edit("EditNumDias")->setFocus();
        form.enter(QStringLiteral("45"));
        QCOMPARE(form.edit("edCarencia")->text(), QStringLiteral("0"));
        QCOMPARE(form.focusName(), QStringLiteral("edCarencia"));

        form.edit("EditPosologia")->setFocus();
        // F7 ends entering once: focus returns to the list, BitBtn4 comes on and BitBtn2 goes off.
        // So a second F7 clicks nothing and the count stays 1.
        form.key(Qt::Key_F7);
        QCOMPARE(finished, 1);
        QCOMPARE(form.focusName(), QStringLiteral("GridCRM"));
        QVERIFY(form.find("BitBtn4")->isEnabled() && !form.find("BitBtn2")->isEnabled());
        form.key(Qt::Key_F7);
        QCOMPARE(finished, 1);

        // Del in the purchase list asks first.
        responder.enqueue(QMessageBox::No);
        form.key(Qt::Key_Delete);
        QCOMPARE(responder.last().text, QStringLiteral("Deseja excluir esse registro ?"));
        QCOMPARE(purchases(database.database()).size(), 1);
        responder.enqueue(QMessageBox::Yes);
        form.key(Qt::Key_Delete);
        QVERIFY(purchases(database.database()).isEmpty());

        // Escape closes the window outside entering; the guard shows when it has been deleted.
        const QPointer<TFormCRM> guard(form.window());
        form.key(Qt::Key_Escape);
        QTRY_VERIFY(!guard);
    }

    // Continuous-use products print blue, with "sim" accepted in small letters. The others print
    // black. The inactive AAS row gets a grey background.
    void productListColours()
    {
        TestDatabase database(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(database.create(&error) && fill(database.database(), &error), qPrintable(error));
        PurchaseWindow form(database.database());
        QAbstractItemModel *model = form.find<QTableView>("GridProd")->model();
        QCOMPARE(model->rowCount(), Products.size());
        // The table's own order until the first search.
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("LOSARTANA 50MG"));
        const auto foreground = [model](int row) { return model->index(row, 0).data(Qt::ForegroundRole).value<QBrush>().color(); };
        const auto background = [model](int row) { return model->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color(); };
        QCOMPARE(foreground(0), QColor(Qt::blue));
        QCOMPARE(background(0), QColor(Qt::white));
        QCOMPARE(foreground(1), QColor(Qt::black));
        QCOMPARE(foreground(5), QColor(Qt::blue)); // "sim" in small letters
        QCOMPARE(background(5), QColor(223, 223, 223));
    }

    // Red marks only a purchase that is overdue and whose product this patient has not bought
    // again since. B was bought again, C has no date, D is due today, and the other patient's rows
    // are not listed, which leaves 5 rows. Column 1 holds the product code and column 7 the next
    // date.
    void latePurchasesInRed()
    {
        TestDatabase database(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(database.create(&error) && fill(database.database(), &error), qPrintable(error));
        Database &db = database.database();
        // A: due ten days ago, nothing bought since. B: due ten days ago, bought again since.
        // C: without a next purchase. D: due today. E: another patient's late purchase.
        QVERIFY(ProductTestData::insertPurchase(db, Patient, "A", Today.addDays(-40), Today.addDays(-10), &error));
        QVERIFY(ProductTestData::insertPurchase(db, Patient, "B", Today.addDays(-40), Today.addDays(-10), &error));
        QVERIFY(ProductTestData::insertPurchase(db, Patient, "C", Today.addDays(-40), NoNextPurchase, &error));
        QVERIFY(ProductTestData::insertPurchase(db, Patient, "D", Today.addDays(-30), Today, &error));
        QVERIFY(ProductTestData::insertPurchase(db, Patient, "B", Today.addDays(-5), Today.addDays(25), &error));
        QVERIFY(ProductTestData::insertPurchase(db, Patient + 1, "A", Today.addDays(-50), Today.addDays(-20), &error));
        QVERIFY(ProductTestData::insertPurchase(db, Patient + 1, "A", Today.addDays(-50), Today.addDays(30), &error));
        PurchaseWindow form(db);
        QAbstractItemModel *model = form.find<QTableView>("GridCRM")->model();
        QCOMPARE(model->rowCount(), 5);
        QStringList red;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 1).data(Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::red))
                red.append(model->index(row, 1).data().toString() + u'@' + model->index(row, 7).data().toString());
        }
        QCOMPARE(red, QStringList{QStringLiteral("A@") + Today.addDays(-10).toString(QStringLiteral("dd/MM/yyyy"))});
        // Stored without a next purchase, it shows 30/12/1899.
        QCOMPARE(model->index(2, 7).data().toString(), QStringLiteral("30/12/1899"));

        // Buying A again takes it out of the red.
        MessageBoxResponder responder;
        // The new product's bar code is "A", the code the overdue purchase was stored under, so
        // buying it counts as buying A again. refresh lets the product list see the new row.
        QVERIFY(ProductTestData::insertProducts(db, {{"A", "ANLODIPINO", 30, "02", "SIM", "Ativo"}}, &error));
        form.window()->tbProdutos()->refresh();
        form.enterPurchase(QStringLiteral("ANLODIPINO"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"));
        form.key(Qt::Key_F12);
        QVERIFY2(responder.boxes().isEmpty(), qPrintable(responder.texts().join('|')));
        QCOMPARE(model->rowCount(), 6);
        for (int row = 0; row < model->rowCount(); ++row)
            QVERIFY(model->index(row, 1).data(Qt::ForegroundRole).value<QBrush>().color() != QColor(Qt::red));
    }

    // Runs once per backend row from addBackendRows.
    void printsThePurchaseList_data() { DataTestSupport::addBackendRows(); }
    void printsThePurchaseList()
    {
        TERVANE_TEST_DATABASE(database);
        QString error;
        Database &db = database.database();
        QVERIFY2(fill(db, &error), qPrintable(error));
        QVERIFY(ProductTestData::insertPurchase(db, Patient, "SEGUNDA", QDate(2024, 1, 15), NoNextPurchase, &error));
        QVERIFY(ProductTestData::insertPurchase(db, Patient, "PRIMEIRA", QDate(2023, 12, 1), QDate(2023, 12, 31), &error));
        QVERIFY(ProductTestData::insertPurchase(db, Patient + 1, "OUTRO", QDate(2023, 11, 1), QDate(2023, 12, 1), &error));
        PurchaseWindow form(db);
        QVERIFY(form.isReady());
        Reports::PageStore shown;
        // Captures the preview's pages instead of showing it modally, so F11 returns with the
        // printout in "shown".
        const PrintProcedure::ScopedModalShow show([&shown](Reports::PreviewWindow &preview) { shown = preview.pageStore(); });
        form.key(Qt::Key_F11);
        QCOMPARE(shown.pageCount(), 1);
        const QStringList texts = PrintedText::plain(shown.pages().first());
        QVERIFY(texts.contains(QStringLiteral("Compras de: MARIA DAS DORES")));
        for (const char *title : {"Data", "Hora", "Código", "Produto", "Und", "Qtde", "Posologia", "Duração", "Próxima"})
            QVERIFY2(texts.contains(QString::fromUtf8(title)), title);
        // Only this patient's purchases print, ordered by purchase date: PRIMEIRA (1 Dec 2023)
        // comes before SEGUNDA, although it was inserted after it.
        QVERIFY(texts.contains(QStringLiteral("30/12/1899")));
        QVERIFY(!texts.contains(QStringLiteral("PRODUTO OUTRO")));
        const qsizetype first = texts.indexOf(QStringLiteral("PRODUTO PRIMEIRA"));
        const qsizetype second = texts.indexOf(QStringLiteral("PRODUTO SEGUNDA"));
        QVERIFY(first >= 0 && second > first);
    }

    void heldLockWaitsThenTells_data() { DataTestSupport::addBackendRows(); }
    void heldLockWaitsThenTells()
    {
        TERVANE_TEST_DATABASE(database);
        QString error;
        QVERIFY2(fill(database.database(), &error), qPrintable(error));
        // A second connection locks crm, so the window's save must wait for the lock.
        auto other = database.openAnother(&error);
        QVERIFY2(other, qPrintable(error));
        TableCursor held(*other, QStringLiteral("crm"));
        QVERIFY(held.open() && held.lockTable());

        const int previousWait = TFormCRM::lockWaitMs();
        // The previous wait is restored right after the measurement, so later tests keep their own
        // setting.
        TFormCRM::setLockWaitMs(1200);
        MessageBoxResponder responder;
        PurchaseWindow form(database.database());
        form.enterPurchase(QStringLiteral("LOSARTANA"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("0"));
        QElapsedTimer waited;
        waited.start();
        form.key(Qt::Key_F12);
        const qint64 elapsed = waited.elapsed();
        TFormCRM::setLockWaitMs(previousWait);
        // F12 blocks for at least the wait, then reports that the purchase was not stored, in a
        // single message.
        QVERIFY2(elapsed >= 1200, qPrintable(QString::number(elapsed)));
        QCOMPARE(responder.boxes().size(), 1);
        QCOMPARE(responder.last().caption, QStringLiteral("Mensagem"));
        QVERIFY2(responder.last().text.startsWith(QStringLiteral("A compra não foi gravada")), qPrintable(responder.last().text));
        QVERIFY(purchases(database.database()).isEmpty());
        // Nothing typed is lost, and the save works once the lock is free.
        QCOMPARE(form.edit("EditProd")->text(), QStringLiteral("LOSARTANA 50MG"));
        QCOMPARE(form.edit("EditNumDias")->text(), QStringLiteral("30"));
        QVERIFY(form.find("BitBtn3")->isEnabled());
        held.unlockTable();
        form.key(Qt::Key_F12);
        QCOMPARE(responder.boxes().size(), 1);
        QCOMPARE(purchases(database.database()).size(), 1);
    }

    void openedFromTheMainWindowAndTheRegistry()
    {
        TestDatabase database(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(database.create(&error) && fill(database.database(), &error), qPrintable(error));
        MessageBoxResponder responder;
        // The current database, the main window and the patient cursor are shared through
        // AppContext. They are cleared after the block, once the main window is destroyed.
        Database::setCurrent(&database.database());
        TableCursor clientes(database.database(), QStringLiteral("Clientes"));
        QVERIFY(clientes.open() && clientes.findKey({Patient}));
        {
            TFormTervane main;
            AppContext::instance().setMainWindow(&main);
            AppContext::instance().setTbClientes(&clientes);
            ProductWindows::install(&main);
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            // The actions are enabled by hand before triggering, and each must open its window
            // inside the main window.
            for (const char *item : {"Medicamentos1", "Prximacompra1"}) {
                auto action = main.findChild<QAction *>(QLatin1String(item));
                QVERIFY(action);
                action->setEnabled(true);
                action->trigger();
            }
            QVERIFY(main.findChild<TFormMedic *>());
            QVERIFY(main.findChild<TFormQRProximaCompra *>());

            auto registry = new TFormCli(clientes.database(), &clientes, TFormCli::Opening::CurrentPatient);
            QMdiSubWindow *registryFrame = main.mdiArea()->addSubWindow(registry);
            registryFrame->setAttribute(Qt::WA_DeleteOnClose);
            registry->show();
            // The registry's btCRM opens the purchase window as an MDI subwindow without a close
            // button and hides the registry. BitBtn1 closes the purchase window and shows the
            // registry again, with the cursor still on the patient.
            QTest::mouseClick(registry->findChild<QAbstractButton *>("btCRM"), Qt::LeftButton);
            QPointer<TFormCRM> purchases = main.findChild<TFormCRM *>();
            QVERIFY(purchases);
            QVERIFY(!registryFrame->isVisible());
            auto purchasesFrame = qobject_cast<QMdiSubWindow *>(purchases->parentWidget());
            QVERIFY(purchasesFrame);
            QVERIFY(!(purchasesFrame->windowFlags() & Qt::WindowCloseButtonHint));
            QCOMPARE(purchases->findChild<QLineEdit *>("Cliente")->text(), QStringLiteral("MARIA DAS DORES"));
            QTest::mouseClick(purchases->findChild<QAbstractButton *>("BitBtn1"), Qt::LeftButton);
            QTRY_VERIFY(!purchases);
            QVERIFY(registryFrame->isVisible());
            QVERIFY(responder.boxes().isEmpty());
            QCOMPARE(clientes.value("CodCliente").toInt(), Patient);
        }
        AppContext::instance().setTbClientes(nullptr);
        AppContext::instance().setMainWindow(nullptr);
        Database::setCurrent(nullptr);
    }

    void workstationsSaveUnderTheLock_data() { DataTestSupport::addBackendRows(); }
    // Three probe processes, each entering four purchases for its own patient, start while crm is
    // locked. Nothing may be stored during the 1.5 s wait, since the probe's 60 s lock wait keeps
    // them blocked. After the unlock, every probe must exit with 0. The 12 stored rows must have
    // distinct ControleCRM numbers and four rows per patient.
    void workstationsSaveUnderTheLock()
    {
        TERVANE_TEST_DATABASE(database);
        QString error;
        Database &db = database.database();
        QVERIFY2(ProductTestData::insertProducts(db, Products, &error), qPrintable(error));
        constexpr int Workstations = 3;
        constexpr int Each = 4;
        for (int i = 1; i <= Workstations; ++i)
            QVERIFY2(ProductTestData::insertPatient(db, 100 + i, QStringLiteral("PACIENTE %1").arg(i), &error),
                     qPrintable(error));
        // The table is held while the workstations start: nothing may be stored until it is free.
        auto other = database.openAnother(&error);
        QVERIFY2(other, qPrintable(error));
        TableCursor held(*other, QStringLiteral("crm"));
        QVERIFY(held.open() && held.lockTable());

        std::vector<std::unique_ptr<QProcess>> probes;
        for (int i = 1; i <= Workstations; ++i) {
            auto probe = std::make_unique<QProcess>();
            probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Arguments are the data location, then the patient code (101 to 103) and the number
            // of purchases.
            probe->start(builtProgram(QStringLiteral("tests/app/products/tervane-crmprobe")),
                         DataTestSupport::locationArguments(database.settings())
                             << QString::number(100 + i) << QString::number(Each));
            QVERIFY2(probe->waitForStarted(), qPrintable(probe->errorString()));
            probes.push_back(std::move(probe));
        }
        // Gives the probes time to reach their save and block on the lock before the table is
        // checked.
        QTest::qWait(1500);
        QCOMPARE(purchases(db).size(), 0);
        held.unlockTable();
        for (auto &probe : probes) {
            QVERIFY(probe->waitForFinished(60000));
            QCOMPARE(probe->exitStatus(), QProcess::NormalExit);
            QCOMPARE(probe->exitCode(), 0);
        }
        const QList<QVariantMap> rows = purchases(db);
        QCOMPARE(rows.size(), Workstations * Each);
        QSet<qint64> numbers;
        QHash<int, int> perPatient;
        for (const QVariantMap &row : rows) {
            numbers.insert(row.value("ControleCRM").toLongLong());
            ++perPatient[row.value("CodCliente").toInt()];
        }
        QCOMPARE(numbers.size(), rows.size());
        for (int i = 1; i <= Workstations; ++i)
            QCOMPARE(perPatient.value(100 + i), Each);
    }
};

QTEST_MAIN(tst_CRM)
#include "tst_crm.moc"
