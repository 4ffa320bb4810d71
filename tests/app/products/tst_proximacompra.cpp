/*
 * Checks the next-purchase listing at two levels: the PurchaseSchedule queries run directly
 * against each test backend, and the TFormQRProximaCompra window driven through its date edit,
 * select button, grid and F11 print. SharedTestDatabases is given fill as the routine that
 * populates its databases, so every case reads the same patients and purchases. NextPurchaseWindow
 * owns one form per test: it shows it, waits for it to become active, and offers lookups by object
 * name. Its print installs a preview hook before pressing F11 so the printed pages can be read
 * back. The expected rows list patient codes in ascending order, and a purchase whose patient is
 * gone keeps empty name and telephone fields.
 */
#include "ProductTestData.h"
#include "data/PurchaseSchedule.h"
#include "kit/MainToolBarSuspender.h"
#include "kit/MessageBoxes.h"
#include "products/UFormQRProximaCompra.h"
#include "reportengine/PreviewWindow.h"
#include "reports/PrintProcedure.h"
#include "support/DataTestSupport.h"
#include "support/PrintedText.h"
#include "support/WindowChecks.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

using namespace Kit;
using namespace Data;

namespace {

const QDate Day(2024, 3, 12);
const QDate OtherDay(2024, 3, 13);
// A purchase stored with this date as its next purchase has none; the selection test still lists
// it when exactly this date is asked for.
const QDate NoNextPurchase(1899, 12, 30);

// Patients 3 and 5 are due on Day (5 twice), patient 4 on OtherDay; patient 9 does not exist any more.
bool fill(Database &database, QString *error)
{
    using namespace ProductTestData;
    // The && chain stops at the first failed insert, leaving that insert's message in error. Only
    // the METFORMINA purchase passes a time (10:05), which the value and report tests look for.
    // Patient 9 gets a purchase but no patient row.
    return insertPatient(database, 3, QStringLiteral("CARLOS LIMA"), error)
           && insertPatient(database, 4, QStringLiteral("BEATRIZ ROCHA"), error)
           && insertPatient(database, 5, QStringLiteral("ANA COSTA"), error)
           && insertPurchase(database, 5, "LOSARTANA", QDate(2024, 2, 11), Day, error)
           && insertPurchase(database, 3, "CAPTOPRIL", QDate(2024, 2, 10), Day, error)
           && insertPurchase(database, 4, "INSULINA", QDate(2024, 2, 12), OtherDay, error)
           && insertPurchase(database, 5, "METFORMINA", QDate(2024, 2, 11), Day, error, QTime(10, 5))
           && insertPurchase(database, 4, "DIPIRONA", QDate(2024, 2, 1), NoNextPurchase, error)
           && insertPurchase(database, 9, "OMEPRAZOL", QDate(2024, 2, 1), OtherDay, error);
}

// Deleting through the QPointer's data is harmless if the form has already been destroyed, because
// the pointer is then null and deleting null does nothing.
class NextPurchaseWindow
{
public:
    explicit NextPurchaseWindow(Database &database)
        : m_window(new TFormQRProximaCompra(database))
    {
        m_window->show();
        // Tests check this before anything that relies on keyboard focus, such as the F11 press in
        // print.
        m_active = QTest::qWaitForWindowActive(m_window);
    }
    ~NextPurchaseWindow() { delete m_window.data(); }

    bool isActive() const { return m_active; }
    TFormQRProximaCompra *window() const { return m_window; }
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }
    // Only the button click runs the selection; changing the date alone leaves the grid as it was,
    // which printsTheDayShownNow relies on.
    void select(const QDate &day) const
    {
        find<QDateEdit>("DataRef")->setDate(day);
        QTest::mouseClick(find<QAbstractButton>("btSelecionar"), Qt::LeftButton);
    }
    // F11, and the pages the preview showed.
    Reports::PageStore print() const
    {
        Reports::PageStore shown;
        // The hook must exist before the key press so it is in place when F11 opens the preview.
        // The lambda captures shown by reference, so the copied pages land in this frame's
        // variable and are returned once keyClick comes back.
        const PrintProcedure::ScopedModalShow show([&shown](Reports::PreviewWindow &preview) { shown = preview.pageStore(); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
        return shown;
    }
    // Reads the display text of every row in one column of the grid's model, e.g. column 8 gives
    // purchase dates as dd/MM/yyyy.
    QStringList column(int column) const
    {
        QStringList values;
        QAbstractItemModel *model = find<QTableView>("DBGrid1")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            values.append(model->index(row, column).data().toString());
        return values;
    }

private:
    QPointer<TFormQRProximaCompra> m_window;
    bool m_active = false;
};

} // namespace

class tst_ProximaCompra : public QObject
{
    Q_OBJECT

    SharedTestDatabases m_databases{fill};
    SharedTestDatabases &pool() { return m_databases; }

private Q_SLOTS:
    // The expected rows are written as code/name/Tel1/description. Each case is repeated once per
    // backend, with the backend name prefixed to the row name.
    void selection_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("rows");
        for (const QString &backend : DataTestSupport::backends) {
            const QByteArray b = backend.toLatin1();
            QTest::newRow(QByteArray(b + ", two patients, one twice").constData())
                << backend << Day
                << QStringList{"3/CARLOS LIMA/2610-0003/PRODUTO CAPTOPRIL", "5/ANA COSTA/2610-0005/PRODUTO LOSARTANA",
                               "5/ANA COSTA/2610-0005/PRODUTO METFORMINA"};
            // Patient 9 has no patient row, so name and telephone come back empty and the row
            // reads "9///PRODUTO OMEPRAZOL".
            QTest::newRow(QByteArray(b + ", a patient who is gone").constData()) << backend << OtherDay
                                                        << QStringList{"4/BEATRIZ ROCHA/2610-0004/PRODUTO INSULINA",
                                                                       "9///PRODUTO OMEPRAZOL"};
            QTest::newRow(QByteArray(b + ", no next purchase").constData()) << backend << NoNextPurchase
                                                    << QStringList{"4/BEATRIZ ROCHA/2610-0004/PRODUTO DIPIRONA"};
            QTest::newRow(QByteArray(b + ", nothing due").constData()) << backend << QDate(2024, 3, 14) << QStringList();
        }
    }
    void selection()
    {
        TERVANE_SHARED_DATABASE(database, pool());
        QFETCH(QDate, day);
        QFETCH(QStringList, rows);
        PurchaseSchedule::DueRows read;
        QString error;
        QVERIFY2(PurchaseSchedule::dueOn(*database, day, &read, &error), qPrintable(error));
        QStringList got;
        // CodCliente comes back as a double (see selectionValues), so toInt turns 5.0 into "5"
        // before it is joined with the text fields.
        for (qsizetype row = 0; row < read.size(); ++row)
            got.append(QStringLiteral("%1/%2/%3/%4")
                           .arg(read.value(row, "CodCliente").toInt())
                           .arg(read.value(row, "Cliente").toString(), read.value(row, "Tel1").toString(),
                                read.value(row, "Descricao").toString()));
        QCOMPARE(got, rows);
        // The count query must agree with the number of rows the list query returned.
        QCOMPARE(PurchaseSchedule::countDueOn(*database, day, &error), rows.size());
        // The trailing 1 caps the read: three due rows give one, none gives zero. The second call
        // also has to replace what read held, not append to it.
        QVERIFY2(PurchaseSchedule::dueOn(*database, day, &read, &error, 1), qPrintable(error));
        QCOMPARE(read.size(), qMin<qsizetype>(1, rows.size()));
    }

    // Values come back as their fields' types whichever backend stored them.
    void selectionValues_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<qsizetype>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        for (const QString &backend : DataTestSupport::backends) {
            const QByteArray b = backend.toLatin1();
            const auto add = [&](const char *name, qsizetype row, const char *field, const QVariant &value) {
                QTest::newRow(QByteArray(b + ", " + name).constData()) << backend << row << QString::fromLatin1(field) << value;
            };
            add("bought on", 1, "DataCompra", QDate(2024, 2, 11));
            add("bought at", 2, "HoraCompra", QTime(10, 5));
            add("next purchase", 0, "ProxCompra", Day);
            add("packages", 0, "Und", 30.0);
            add("patient code", 2, "CodCliente", 5.0);
            add("patient's name", 2, "Cliente", QStringLiteral("ANA COSTA"));
            add("second telephone", 0, "Tel2", QStringLiteral("90003-0000"));
            add("a field of neither table", 0, "Nascimento", QVariant());
            add("a row past the last", 3, "Cliente", QVariant());
            add("a row before the first", -1, "Cliente", QVariant());
        }
    }
    void selectionValues()
    {
        TERVANE_SHARED_DATABASE(database, pool());
        QFETCH(qsizetype, row);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        PurchaseSchedule::DueRows read;
        QString error;
        QVERIFY2(PurchaseSchedule::dueOn(*database, Day, &read, &error), qPrintable(error));
        QCOMPARE(read.size(), 3);
        const QVariant got = read.value(row, field);
        // Checking the meta type first makes the stored type part of the expectation, on top of
        // value equality; an invalid QVariant also fails against a null string here.
        QCOMPARE(got.metaType(), value.metaType());
        QCOMPARE(got, value);
    }

    void goneStaysWithoutPatient_data() { DataTestSupport::addBackendRows(); }
    // On OtherDay the gone patient's purchase is the second row. Its Cliente, Tel1 and Tel2 must
    // be null yet still typed as QString. A later read for a day with nothing due must leave read
    // empty again.
    void goneStaysWithoutPatient()
    {
        TERVANE_SHARED_DATABASE(database, pool());
        PurchaseSchedule::DueRows read;
        QString error;
        QVERIFY2(PurchaseSchedule::dueOn(*database, OtherDay, &read, &error), qPrintable(error));
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.value(1, "CodMedicamento").toString(), QStringLiteral("OMEPRAZOL"));
        for (const char *field : {"Cliente", "Tel1", "Tel2"}) {
            const QVariant value = read.value(1, QString::fromLatin1(field));
            QVERIFY2(value.isNull(), field);
            QCOMPARE(value.metaType(), QMetaType::fromType<QString>());
        }
        QVERIFY(!read.isEmpty());
        QVERIFY2(PurchaseSchedule::dueOn(*database, QDate(2024, 3, 14), &read, &error), qPrintable(error));
        QVERIFY(read.isEmpty());
        QCOMPARE(read.size(), 0);
    }

    void windowSelectsAndCounts_data() { DataTestSupport::addBackendRows(); }
    void windowSelectsAndCounts()
    {
        TERVANE_SHARED_DATABASE(database, pool());
        QMainWindow frame;
        auto bar = frame.addToolBar(QStringLiteral("Barra"));
        frame.show();
        // While the form is open, the registered toolbar is hidden. Registering nullptr at the end
        // stops later code from touching this local frame's bar after the frame is destroyed.
        MainToolBarSuspender::registerToolBar(bar);
        MessageBoxResponder responder;
        {
            NextPurchaseWindow form(*database);
            QVERIFY(form.isActive());
            QVERIFY(!bar->isVisibleTo(&frame));
            QCOMPARE(form.window()->windowTitle(), QStringLiteral("Relatório de Próxima Compra"));
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("DataRef"));
            // The count field is zero-padded to six digits: 3 due rows give "000003", and
            // selecionadosText(12) gives "000012".
            QCOMPARE(form.find<QLineEdit>("edSelecionados")->text(), QStringLiteral("000000"));
            // The tester checks the grid's model for consistency while select reloads it below.
            QAbstractItemModelTester tester(form.find<QTableView>("DBGrid1")->model(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            form.select(Day);
            QCOMPARE(form.find<QLineEdit>("edSelecionados")->text(), QStringLiteral("000003"));
            QCOMPARE(WindowChecks::cutTexts(form.window()), QStringList());
            QCOMPARE(form.column(0), (QStringList{"CARLOS LIMA", "ANA COSTA", "ANA COSTA"}));
            QCOMPARE(form.column(1), (QStringList{"2610-0003", "2610-0005", "2610-0005"}));
            QCOMPARE(form.column(3), (QStringList{"PRODUTO CAPTOPRIL", "PRODUTO LOSARTANA", "PRODUTO METFORMINA"}));
            QCOMPARE(form.column(8), (QStringList{"10/02/2024", "11/02/2024", "11/02/2024"}));
            form.select(QDate(2024, 3, 14));
            QCOMPARE(form.find<QLineEdit>("edSelecionados")->text(), QStringLiteral("000000"));
            QCOMPARE(form.column(0), QStringList());
            // MessageBoxResponder records any message box shown; a plain selection must raise
            // none.
            QVERIFY(responder.boxes().isEmpty());
        }
        QVERIFY(bar->isVisibleTo(&frame));
        MainToolBarSuspender::registerToolBar(nullptr);
        QCOMPARE(TFormQRProximaCompra::selecionadosText(12), QStringLiteral("000012"));
    }

    void reportGroupsByPatient_data() { DataTestSupport::addBackendRows(); }
    // Each printed line is joined with '|' to compare it as one string. Patient headers show a
    // five-digit code and both telephones. The column titles repeat once per patient group, and a
    // patient's purchases follow the titles directly, as traced for ANA COSTA below.
    void reportGroupsByPatient()
    {
        TERVANE_SHARED_DATABASE(database, pool());
        MessageBoxResponder responder;
        NextPurchaseWindow form(*database);
        form.select(Day);
        const Reports::PageStore pages = form.print();
        QCOMPARE(pages.pageCount(), 1);
        const QList<QStringList> lines = PrintedText::lines(pages.pages().first());
        QStringList flat;
        for (const QStringList &line : lines)
            flat.append(line.join(QLatin1Char('|')));
        QVERIFY(flat.contains(QStringLiteral("Relatório de Próxima Compra :: Ref.: 12/03/2024")));
        QCOMPARE(flat.filter(QStringLiteral("Telefones:")),
                 (QStringList{"00003|CARLOS LIMA|Telefones:|2610-0003|90003-0000",
                              "00005|ANA COSTA|Telefones:|2610-0005|90005-0000"}));
        const QString titles = QStringLiteral("Medicamento|Und|Qtde|Posologia|Duração|Data da Compra|Hora");
        QCOMPARE(flat.count(titles), 2);
        const qsizetype ana = flat.indexOf(QStringLiteral("00005|ANA COSTA|Telefones:|2610-0005|90005-0000"));
        // The page header comes first, so the patient header cannot be at index 0.
        QVERIFY(ana > 0);
        QCOMPARE(flat.at(ana + 1), titles);
        QCOMPARE(flat.at(ana + 2), QStringLiteral("LOSARTANA|PRODUTO LOSARTANA|30|1|1|30|11/02/2024|10:00:00"));
        QCOMPARE(flat.at(ana + 3), QStringLiteral("METFORMINA|PRODUTO METFORMINA|30|1|1|30|11/02/2024|10:05:00"));
        // The report has no totals line.
        QVERIFY(flat.filter(QStringLiteral("Total")).isEmpty());
        QVERIFY(responder.boxes().isEmpty());
    }

    void emptyDayPrintsOnlyThePageHeader_data() { DataTestSupport::addBackendRows(); }
    void emptyDayPrintsOnlyThePageHeader()
    {
        TERVANE_SHARED_DATABASE(database, pool());
        NextPurchaseWindow form(*database);
        form.select(QDate(2024, 3, 14));
        QCOMPARE(form.find<QLineEdit>("edSelecionados")->text(), QStringLiteral("000000"));
        const Reports::PageStore pages = form.print();
        QCOMPARE(pages.pageCount(), 1);
        const QStringList texts = PrintedText::plain(pages.pages().first());
        // With nothing due the page holds exactly four texts, three of which are checked here.
        QCOMPARE(texts.size(), 4);
        QVERIFY(texts.contains(QStringLiteral("Tervane")));
        QVERIFY(texts.contains(QStringLiteral("Página: 1")));
        QVERIFY(texts.contains(QStringLiteral("Relatório de Próxima Compra :: Ref.: 14/03/2024")));
    }

    void printsTheDayShownNow_data() { DataTestSupport::addBackendRows(); }
    // After selecting Day, only the date is changed to OtherDay. The print uses the date now shown
    // and runs its own query, so INSULINA appears and CAPTOPRIL does not.
    void printsTheDayShownNow()
    {
        TERVANE_SHARED_DATABASE(database, pool());
        NextPurchaseWindow form(*database);
        form.select(Day);
        form.find<QDateEdit>("DataRef")->setDate(OtherDay);
        const Reports::PageStore pages = form.print();
        const QStringList texts = PrintedText::plain(pages.pages().first());
        QVERIFY(texts.contains(QStringLiteral("Relatório de Próxima Compra :: Ref.: 13/03/2024")));
        QVERIFY(texts.contains(QStringLiteral("PRODUTO INSULINA")));
        QVERIFY(!texts.contains(QStringLiteral("PRODUTO CAPTOPRIL")));
        // The grid still shows the day selected before.
        QCOMPARE(form.column(3), (QStringList{"PRODUTO CAPTOPRIL", "PRODUTO LOSARTANA", "PRODUTO METFORMINA"}));
    }
};

// QTEST_MAIN creates a QApplication, which the windows, focus and key clicks need.
QTEST_MAIN(tst_ProximaCompra)
#include "tst_proximacompra.moc"
