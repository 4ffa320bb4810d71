/*
 * Tests the visit agenda window: booking, cancelling and confirming visits, the patient combo's
 * incremental loading, the day report and closing with Escape. init fixes the clock at 1 March
 * 2026, 09:00, and cleanup restores it, so default days and the dates written to patients are
 * predictable. Most tests run once per backend. The Agenda wrapper drives the calendar, the hour
 * field, the patient combo and the tool buttons as a user would, while the AgendaTest helpers seed
 * and read rows directly. MessageBoxResponder records every box and answers with the replies
 * queued in it; a question with no queued reply gets its default.
 */
#include "AgendaTestSupport.h"

#include "agenda/PatientCombo.h"
#include "agenda/UConsultas.h"
#include "agenda/UQRAgenda.h"
#include "data/TableCursor.h"
#include "kit/Clock.h"
#include "kit/MessageBoxes.h"
#include "reportengine/PreviewWindow.h"
#include "reports/PrintProcedure.h"
#include "support/DataTestSupport.h"
#include "support/KeyTyping.h"
#include "support/MainToolBarStandIn.h"
#include "support/PrintedText.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Kit;
using namespace Data;

using namespace AgendaTest;

namespace {

// The fixed "now" of every test: bookings default to this day, and patient dates are compared with
// it.
const QDate Today(2026, 3, 1);

// The agenda window, shown, on a test database; freed before the database goes.
class Agenda
{
public:
    // searchPatients, when given, plays the search window; the agenda then takes that cursor's
    // patient and disables its combo.
    Agenda(Database &database, TableCursor *searchPatients = nullptr)
        : m_window(new TFormConsultas(database, searchPatients))
    {
        m_window->show();
        m_shown = QTest::qWaitForWindowExposed(m_window);
    }
    // Agenda objects are declared after the test database, so this runs first. If the window
    // already closed itself, the null QPointer makes it do nothing.
    ~Agenda() { delete m_window; }

    bool shown() const { return m_shown; }
    TFormConsultas *window() const { return m_window; }
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }
    void click(const QString &button) const { QTest::mouseClick(find<QToolButton>(button), Qt::LeftButton); }
    void showDay(const QDate &day) const { find<QCalendarWidget>(QStringLiteral("Calendario"))->setSelectedDate(day); }
    // Types from the start of the masked field, so "0930" becomes 09:30 whatever was shown before.
    void typeHour(const QString &digits) const
    {
        QLineEdit *hora = find<QLineEdit>(QStringLiteral("mskHora"));
        hora->setFocus();
        hora->setCursorPosition(0);
        QTest::keyClicks(hora, digits);
    }
    // Clears the combo's editor and types into it, so the combo's own search picks the patient.
    // For example, "jo" picks JOÃO DA SILVA between ANA COSTA and ZÉLIA NUNES.
    void choosePatient(const QString &typed) const
    {
        auto combo = find<PatientCombo>(QStringLiteral("ComboPac"));
        combo->setFocus();
        combo->lineEdit()->clear();
        typeText(combo->lineEdit(), typed);
    }
    QTableView *grid() const { return find<QTableView>(QStringLiteral("GridVisitas")); }
    // Makes the row current through its first column, which is the row the cancel and confirm
    // buttons act on.
    void selectRow(int row) const { grid()->setCurrentIndex(grid()->model()->index(row, 0)); }
    int rows() const { return grid()->model()->rowCount(); }

private:
    QPointer<TFormConsultas> m_window;
    bool m_shown = false;
};

// The widget or one of its parts (the calendar's day grid) has the focus.
bool hasFocus(const QWidget *widget)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

// Turns a field value into a QDate, so QCOMPARE compares dates rather than variants.
QDate dateOf(const QVariant &value)
{
    return value.toDate();
}

} // namespace

class TestConsultas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setNow(QDateTime(Today, QTime(9, 0))); }
    // Puts back the real clock, so the fixed time does not leak into later tests.
    void cleanup() { Clock::reset(); }

    void bookingStoresTheVisitAndTheNextVisit_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("message"); // a box that refuses the booking; empty: booked
        // Every case runs on every backend, so the cut lengths and the messages hold on each one.
        for (const QString &backend : DataTestSupport::backends) {
            const QString longName = QStringLiteral("MARIA DA CONCEIÇÃO APARECIDA DOS SANTOS FERREIRA X");
            QTest::addRow("%s: booked", qPrintable(backend))
                << backend << QStringLiteral("JOÃO DA SILVA") << QStringLiteral("jo") << QStringLiteral("0930") << QString();
            // longName is exactly 50 characters. The combo shows it whole, while the visit keeps
            // its first 40, which end with the space after SANTOS.
            QTest::addRow("%s: a name of 50 characters is cut to 40", qPrintable(backend))
                << backend << longName << QStringLiteral("MARIA") << QStringLiteral("1415") << QString();
            QTest::addRow("%s: empty hour", qPrintable(backend))
                << backend << QStringLiteral("JOÃO DA SILVA") << QStringLiteral("JOÃO") << QString()
                << QStringLiteral("Preencha o campo HORA !");
            // "2570" fills the mask as 25:70, which has an invalid hour and invalid minutes.
            QTest::addRow("%s: 25:70 is no hour", qPrintable(backend))
                << backend << QStringLiteral("JOÃO DA SILVA") << QStringLiteral("JOÃO") << QStringLiteral("2570")
                << QStringLiteral("A hora \"25:70\" não é válida: digite horas de 0 a 23 e minutos de 00 a 59.");
        }
    }
    void bookingStoresTheVisitAndTheNextVisit()
    {
        TERVANE_TEST_DATABASE(test);
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, hour);
        QFETCH(QString, message);
        QString error;
        // The wanted patient sits between two others, so the typed text must pick the right one
        // out of three.
        QVERIFY2(addPatient(test.database(), QStringLiteral("ANA COSTA"), &error), qPrintable(error));
        const qint64 code = addPatient(test.database(), name, &error);
        QVERIFY2(code, qPrintable(error));
        QVERIFY2(addPatient(test.database(), QStringLiteral("ZÉLIA NUNES"), &error), qPrintable(error));

        Agenda agenda(test.database());
        QVERIFY(agenda.shown());
        const QDate day(2026, 3, 12);
        agenda.showDay(day);
        // Choosing a day on the calendar updates the long date written out in Portuguese.
        QCOMPARE(agenda.find<QLineEdit>(QStringLiteral("DataExtenso"))->text(),
                 QStringLiteral("Quinta-feira, 12 de Março de 2026"));
        agenda.choosePatient(typed);
        QCOMPARE(agenda.find<PatientCombo>(QStringLiteral("ComboPac"))->currentText(), name.left(50));
        // Leaving the hour untyped keeps the field at its empty mask.
        if (!hour.isEmpty())
            agenda.typeHour(hour);

        MessageBoxResponder boxes;
        // The queued Yes answers the confirmation; any later box gets its default.
        boxes.enqueue(QMessageBox::Yes);
        agenda.click(QStringLiteral("btMarcar"));
        // The confirmation comes first even for a booking that is then refused.
        QCOMPARE(boxes.boxes().first().text, QStringLiteral("Confirma a marcação desta visita ?"));

        const QList<Visit> stored = visits(test.database());
        // A refused booking shows a second box with the reason, stores nothing, leaves
        // ProximaVisita empty and puts the focus back on the hour field.
        if (!message.isEmpty()) {
            QCOMPARE(boxes.boxes().size(), 2);
            QCOMPARE(boxes.last().text, message);
            QVERIFY(stored.isEmpty());
            QVERIFY(patientValue(test.database(), code, QStringLiteral("ProximaVisita")).toDate().isNull());
            QVERIFY(hasFocus(agenda.find(QStringLiteral("mskHora"))));
            return;
        }
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().day, day);
        // The stored hour must equal the typed digits split as hh:mm; for example, "1415" becomes
        // 14:15.
        QCOMPARE(stored.first().hour.toString(QStringLiteral("hh:mm")),
                 hour.left(2) + QLatin1Char(':') + hour.mid(2));
        QCOMPARE(stored.first().patient, code);
        QCOMPARE(stored.first().name, name.left(40));
        QCOMPARE(stored.first().realizada, QStringLiteral("Não"));
        // A booking also writes its day into the patient's ProximaVisita.
        QCOMPARE(dateOf(patientValue(test.database(), code, QStringLiteral("ProximaVisita"))), day);
        QCOMPARE(agenda.rows(), 1);
        // After booking, the hour field is back to its empty mask and the focus returns to the
        // calendar.
        QCOMPARE(agenda.find<QLineEdit>(QStringLiteral("mskHora"))->displayText(), QStringLiteral("  :  "));
        QVERIFY(hasFocus(agenda.find(QStringLiteral("Calendario"))));
    }

    // More patients than the box reads at a time: it opens with the first names only, typing jumps
    // past them to the patient named, and its list, shown and scrolled down, reaches the last one.
    void patientBoxReadsTheNamesItShows_data() { DataTestSupport::addBackendRows(); }
    void patientBoxReadsTheNamesItShows()
    {
        TERVANE_TEST_DATABASE(test);
        constexpr int Patients = 150;
        QString error;
        qint64 wanted = 0;
        for (int i = 0; i < Patients; ++i) {
            // The three-digit zero padding makes the name order match the numeric order, from
            // PACIENTE 000 to PACIENTE 149.
            const QString name = QStringLiteral("PACIENTE %1").arg(i, 3, 10, QLatin1Char('0'));
            // Only patient 140 is written through addPatient, so its code is known.
            if (i == 140)
                wanted = addPatient(test.database(), name, &error);
            else
                QVERIFY2(test.database().insertRow(QStringLiteral("Clientes"), {{QStringLiteral("Cliente"), name}}, &error),
                         qPrintable(error));
        }
        QVERIFY2(wanted, qPrintable(error));

        Agenda agenda(test.database());
        auto combo = agenda.find<PatientCombo>(QStringLiteral("ComboPac"));
        // The model tester checks each fetch of more rows for consistency while the combo grows.
        QAbstractItemModelTester tester(combo->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // At first only one batch is read: at least a popup's worth of names, but fewer than all
        // 150.
        QVERIFY2(combo->count() >= combo->maxVisibleItems() && combo->count() < Patients,
                 qPrintable(QString::number(combo->count())));
        QCOMPARE(combo->itemText(0), QStringLiteral("PACIENTE 000"));

        // Lowercase typing still finds the uppercase name, here PACIENTE 140, which lies beyond
        // the names read at first.
        agenda.choosePatient(QStringLiteral("paciente 14"));
        QCOMPARE(combo->currentText(), QStringLiteral("PACIENTE 140"));
        QCOMPARE(combo->itemText(combo->currentIndex()), QStringLiteral("PACIENTE 140"));
        QCOMPARE(combo->chosenPatient(), wanted);

        combo->showPopup();
        // Up to ten scroll-and-process rounds, each letting the view fetch another batch, until
        // all 150 are loaded.
        for (int i = 0; i < 10 && combo->count() < Patients; ++i) {
            combo->view()->scrollToBottom();
            QApplication::processEvents();
        }
        QCOMPARE(combo->count(), Patients);
        QCOMPARE(combo->itemText(Patients - 1), QStringLiteral("PACIENTE 149"));
        QVERIFY(!combo->model()->canFetchMore({}));
        combo->hidePopup();
    }

    void twoPatientsOfOneNameAreToldApart_data() { DataTestSupport::addBackendRows(); }
    void twoPatientsOfOneNameAreToldApart()
    {
        TERVANE_TEST_DATABASE(test);
        QString error;
        const qint64 first = addPatient(test.database(), QStringLiteral("JOSÉ SOUZA"), &error);
        const qint64 second = addPatient(test.database(), QStringLiteral("JOSÉ SOUZA"), &error);
        QVERIFY2(first && second, qPrintable(error));

        Agenda agenda(test.database());
        auto combo = agenda.find<PatientCombo>(QStringLiteral("ComboPac"));
        QAbstractItemModelTester tester(combo->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(combo->count(), 2);
        // Nothing is chosen when the agenda opens, even with only two names.
        QCOMPARE(combo->currentIndex(), -1);
        // Row 1 is the second JOSÉ SOUZA written, as the stored visit's code shows below.
        combo->setCurrentIndex(1);
        agenda.typeHour(QStringLiteral("1000"));
        MessageBoxResponder boxes;
        boxes.enqueue(QMessageBox::Yes);
        agenda.click(QStringLiteral("btMarcar"));
        const QList<Visit> stored = visits(test.database());
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().patient, second);
        QVERIFY(patientValue(test.database(), first, QStringLiteral("ProximaVisita")).toDate().isNull());
        // No day was chosen, so the booking falls on Today, and only the chosen patient's date
        // changes.
        QCOMPARE(dateOf(patientValue(test.database(), second, QStringLiteral("ProximaVisita"))), Today);
    }

    void searchWindowPatientIsTheOnlyOne_data() { DataTestSupport::addBackendRows(); }
    void searchWindowPatientIsTheOnlyOne()
    {
        TERVANE_TEST_DATABASE(test);
        QString error;
        QVERIFY2(addPatient(test.database(), QStringLiteral("ANA COSTA"), &error), qPrintable(error));
        const qint64 code = addPatient(test.database(), QStringLiteral("PEDRO ALVES"), &error);
        QVERIFY2(code, qPrintable(error));
        TableCursor search(test.database(), QStringLiteral("Clientes"));
        // The cursor is ordered by name and set on PEDRO ALVES, as a search window would be.
        QVERIFY(search.setOrderByFields(QStringLiteral("Cliente")) && search.open());
        QVERIFY(search.findKey({QStringLiteral("PEDRO ALVES")}));

        Agenda agenda(test.database(), &search);
        auto combo = agenda.find<PatientCombo>(QStringLiteral("ComboPac"));
        QCOMPARE(combo->currentText(), QStringLiteral("PEDRO ALVES"));
        QVERIFY(!combo->isEnabled());
        agenda.typeHour(QStringLiteral("0800"));
        MessageBoxResponder boxes;
        boxes.enqueue(QMessageBox::Yes);
        agenda.click(QStringLiteral("btMarcar"));
        QCOMPARE(visits(test.database()).size(), 1);
        QCOMPARE(visits(test.database()).first().patient, code);
        // The search window's row shows the new date.
        QCOMPARE(search.value(QStringLiteral("ProximaVisita")).toDate(), Today);
    }

    // The patient's dates after cancelling or confirming one visit of a list. Visits: "day;done".
    void patientDatesFollowTheVisits_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("visits");
        QTest::addColumn<QString>("action");   // "cancel" or "confirm"
        QTest::addColumn<QStringList>("acted"); // the visits acted on, in turn (their days)
        QTest::addColumn<QDate>("ultima");
        QTest::addColumn<QDate>("proxima");
        // Dates are read against Today, 1 March 2026: in the second case, the 20 February booking
        // is already past, so cancelling the 5 March one leaves no next visit.
        const struct
        {
            const char *name;
            QStringList visits;
            const char *action;
            QStringList acted;
            QDate ultima;
            QDate proxima;
        } cases[] = {
            {"cancelling one of two bookings keeps the other as the next visit",
             {QStringLiteral("05/03/2026;N"), QStringLiteral("10/03/2026;N")}, "cancel", {QStringLiteral("05/03/2026")},
             {}, QDate(2026, 3, 10)},
            {"cancelling the only booking empties the next visit, a past booking does not count",
             {QStringLiteral("20/02/2026;N"), QStringLiteral("05/03/2026;N")}, "cancel", {QStringLiteral("05/03/2026")},
             {}, {}},
            {"confirming an older visit after a newer one keeps the newer",
             {QStringLiteral("10/03/2026;N"), QStringLiteral("20/03/2026;N")}, "confirm",
             {QStringLiteral("20/03/2026"), QStringLiteral("10/03/2026")}, QDate(2026, 3, 20), {}},
            {"confirming a visit keeps the next booking",
             {QStringLiteral("01/03/2026;N"), QStringLiteral("20/03/2026;N")}, "confirm", {QStringLiteral("01/03/2026")},
             QDate(2026, 3, 1), QDate(2026, 3, 20)},
            {"cancelling a done visit with a later booking: the booking did not take place",
             {QStringLiteral("10/02/2026;S"), QStringLiteral("15/03/2026;N")}, "cancel", {QStringLiteral("10/02/2026")},
             {}, {}},
            {"cancelling the last done visit goes back to the one before",
             {QStringLiteral("05/02/2026;S"), QStringLiteral("10/02/2026;S"), QStringLiteral("15/03/2026;N")}, "cancel",
             {QStringLiteral("10/02/2026")}, QDate(2026, 2, 5), {}},
            {"cancelling the only done visit empties the last visit",
             {QStringLiteral("10/02/2026;S")}, "cancel", {QStringLiteral("10/02/2026")}, {}, {}},
        };
        // Each case becomes one row per backend, named after both.
        for (const QString &backend : DataTestSupport::backends) {
            for (const auto &row : cases) {
                QTest::addRow("%s: %s", qPrintable(backend), row.name)
                    << backend << row.visits << QString::fromLatin1(row.action) << row.acted << row.ultima << row.proxima;
            }
        }
    }
    void patientDatesFollowTheVisits()
    {
        TERVANE_TEST_DATABASE(test);
        QFETCH(QStringList, visits);
        QFETCH(QString, action);
        QFETCH(QStringList, acted);
        QFETCH(QDate, ultima);
        QFETCH(QDate, proxima);
        QString error;
        const qint64 other = addPatient(test.database(), QStringLiteral("OUTRO PACIENTE"), &error);
        const qint64 code = addPatient(test.database(), QStringLiteral("PACIENTE"), &error);
        QVERIFY2(other && code, qPrintable(error));
        // Every visit is written twice: for the patient at 10:00 and for the other patient at
        // 09:00 on the same day.
        for (const QString &visit : visits) {
            const QDate day = QDate::fromString(visit.section(QLatin1Char(';'), 0, 0), QStringLiteral("dd/MM/yyyy"));
            // A visit ending in 'S' is stored as done; any other is stored as not done.
            const bool done = visit.endsWith(QLatin1Char('S'));
            QVERIFY2(addVisit(test.database(), code, day, QTime(10, 0), done, &error), qPrintable(error));
            // Another patient's visits on the same days never count.
            QVERIFY2(addVisit(test.database(), other, day, QTime(9, 0), done, &error), qPrintable(error));
        }

        Agenda agenda(test.database());
        MessageBoxResponder boxes;
        for (const QString &day : acted) {
            agenda.showDay(QDate::fromString(day, QStringLiteral("dd/MM/yyyy")));
            // Each acted day holds exactly two rows: the other patient's and this one's.
            QCOMPARE(agenda.rows(), 2);
            agenda.selectRow(1); // 10:00, after the other patient's 09:00
            boxes.enqueue(QMessageBox::Yes);
            agenda.click(action == QLatin1String("cancel") ? QStringLiteral("btDesmarcar") : QStringLiteral("btConfirmar"));
            QCOMPARE(boxes.last().text, action == QLatin1String("cancel")
                                            ? QStringLiteral("Confirma o cancelamento desta visita ?")
                                            : QStringLiteral("Confirma a realização desta visita ?"));
        }
        // One box per action: only confirmations, with no error boxes.
        QCOMPARE(boxes.boxes().size(), acted.size());
        QCOMPARE(dateOf(patientValue(test.database(), code, QStringLiteral("UltimaVisita"))), ultima);
        QCOMPARE(dateOf(patientValue(test.database(), code, QStringLiteral("ProximaVisita"))), proxima);
        // Each listed visit exists twice; cancelling removes one row per acted day and confirming
        // removes none. For example, 3 visits with 1 cancelled leave 3 * 2 - 1 = 5.
        const int left = int(visits.size()) * 2 - (action == QLatin1String("cancel") ? int(acted.size()) : 0);
        QCOMPARE(AgendaTest::visits(test.database()).size(), left);
        // The other patient's dates stay empty whatever is done to this patient's visits.
        QVERIFY(patientValue(test.database(), other, QStringLiteral("UltimaVisita")).toDate().isNull());
        QVERIFY(patientValue(test.database(), other, QStringLiteral("ProximaVisita")).toDate().isNull());
    }

    void answeringNoOrAnEmptyDayChangesNothing_data() { DataTestSupport::addBackendRows(); }
    void answeringNoOrAnEmptyDayChangesNothing()
    {
        TERVANE_TEST_DATABASE(test);
        QString error;
        const qint64 code = addPatient(test.database(), QStringLiteral("PACIENTE"), &error);
        QVERIFY2(code && addVisit(test.database(), code, Today, QTime(10, 0), false, &error), qPrintable(error));
        Agenda agenda(test.database());
        MessageBoxResponder boxes; // every question answered with its default, No
        // Today has one visit, so both buttons ask and the default No leaves it alone.
        agenda.click(QStringLiteral("btDesmarcar"));
        agenda.click(QStringLiteral("btConfirmar"));
        QCOMPARE(boxes.boxes().size(), 2);
        agenda.showDay(Today.addDays(1));
        // The next day has no visits.
        QCOMPARE(agenda.rows(), 0);
        agenda.click(QStringLiteral("btDesmarcar"));
        agenda.click(QStringLiteral("btConfirmar"));
        // On an empty day neither button shows a box, so the count stays at 2.
        QCOMPARE(boxes.boxes().size(), 2);
        const QList<Visit> stored = visits(test.database());
        QCOMPARE(stored.size(), 1);
        // The visit is still stored and still not done.
        QCOMPARE(stored.first().realizada, QStringLiteral("Não"));
    }

    // Another workstation holds the visit table's write lock: the patient's date must not change alone.
    void bookingThatFailsStoresNeither_data() { DataTestSupport::addBackendRows(); }
    void bookingThatFailsStoresNeither()
    {
        TERVANE_TEST_DATABASE(test);
        QString error;
        const qint64 code = addPatient(test.database(), QStringLiteral("PACIENTE"), &error);
        QVERIFY2(code, qPrintable(error));
        // A second session stands in for another workstation.
        const std::unique_ptr<Database> other = test.openAnother(&error);
        QVERIFY2(other, qPrintable(error));
        TableCursor lockedVisits(*other, QStringLiteral("visitas"));
        // Holding the visit table's lock makes the agenda's write of the visit fail.
        QVERIFY(lockedVisits.open() && lockedVisits.lockTable());

        Agenda agenda(test.database());
        agenda.choosePatient(QStringLiteral("PAC"));
        agenda.typeHour(QStringLiteral("1100"));
        MessageBoxResponder boxes;
        boxes.enqueue(QMessageBox::Yes);
        agenda.click(QStringLiteral("btMarcar"));
        // The confirmation is followed by one error box.
        QCOMPARE(boxes.boxes().size(), 2);
        QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Não foi possível gravar a visita")), qPrintable(boxes.last().text));
        QVERIFY(visits(test.database()).isEmpty());
        // The patient's ProximaVisita stays empty, since the visit was not stored.
        QVERIFY(patientValue(test.database(), code, QStringLiteral("ProximaVisita")).toDate().isNull());
        QCOMPARE(agenda.rows(), 0);

        lockedVisits.unlockTable();
        boxes.enqueue(QMessageBox::Yes);
        // The patient and the hour are entered again before retrying.
        agenda.choosePatient(QStringLiteral("PAC"));
        agenda.typeHour(QStringLiteral("1100"));
        agenda.click(QStringLiteral("btMarcar"));
        QCOMPARE(visits(test.database()).size(), 1);
        // With the lock released, both the visit and the patient's date are written.
        QCOMPARE(dateOf(patientValue(test.database(), code, QStringLiteral("ProximaVisita"))), Today);
    }

    void escClosesAndGivesTheToolBarBack_data() { MainToolBarStandIn::addVisibilityRows(); }
    void escClosesAndGivesTheToolBarBack()
    {
        QFETCH(bool, visible);
        // Runs on SQLite only; the rows vary the tool bar's visibility instead of the backend.
        TestDatabase test(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(test.create(&error), qPrintable(error));
        const MainToolBarStandIn mainToolBar(visible);
        auto window = new TFormConsultas(test.database(), nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The open agenda hides the tool bar and starts with the focus on the calendar.
        QVERIFY(mainToolBar.toolBar()->isHidden());
        QVERIFY(hasFocus(window->findChild<QWidget *>(QStringLiteral("Calendario"))));
        QPointer<TFormConsultas> alive = window;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!alive);
        // After Escape, the tool bar is back in the state it had before the agenda opened.
        QCOMPARE(mainToolBar.toolBar()->isVisible(), visible);
    }

    void agendaReportListsTheDay_data() { DataTestSupport::addBackendRows(); }
    void agendaReportListsTheDay()
    {
        TERVANE_TEST_DATABASE(test);
        QString error;
        const qint64 code = addPatient(test.database(), QStringLiteral("PACIENTE"), &error);
        const QDate day(2026, 3, 10);
        // Two visits on the day are written out of hour order, and a third falls on the next day.
        QVERIFY2(addVisit(test.database(), code, day, QTime(14, 30), true, &error), qPrintable(error));
        QVERIFY2(addVisit(test.database(), code, day, QTime(8, 5), false, &error), qPrintable(error));
        QVERIFY2(addVisit(test.database(), code, day.addDays(1), QTime(9, 0), false, &error), qPrintable(error));

        Agenda agenda(test.database());
        QList<Reports::PageStore> shown;
        // While show is alive, each preview the print procedure opens is handed to the lambda,
        // which keeps its pages.
        const PrintProcedure::ScopedModalShow show([&](Reports::PreviewWindow &preview) { shown.append(preview.pageStore()); });
        // One report for the day with visits and one for two days later, which has none.
        for (const QDate &printed : {day, day.addDays(2)}) {
            agenda.showDay(printed);
            agenda.click(QStringLiteral("btAgenda"));
        }
        QCOMPARE(shown.size(), 2);
        // The code printed with five digits and zero padding; for example, code 7 becomes 00007.
        const QString code5 = QStringLiteral("%1").arg(code, 5, 10, QLatin1Char('0'));
        // The detail lines come in hour order, 08:05 before 14:30, with the name that addVisit
        // wrote and the done flag.
        const QList<QStringList> expected = {
            {QStringLiteral("08:05"), code5, QStringLiteral("PACIENTE %1").arg(code), QStringLiteral("Não")},
            {QStringLiteral("14:30"), code5, QStringLiteral("PACIENTE %1").arg(code), QStringLiteral("Sim")},
        };
        for (int report = 0; report < 2; ++report) {
            QCOMPARE(shown.at(report).pageCount(), 1);
            const Reports::Page &page = shown.at(report).page(0);
            const QStringList texts = PrintedText::plain(page);
            QVERIFY(texts.contains(QStringLiteral("Tervane")));
            QVERIFY(texts.contains(TFormQRAgenda::titleFor(report == 0 ? day : day.addDays(2))));
            for (const char *header : {"Hora", "Prontuário", "Paciente", "Telefone #1", "Telefone #2", "Realizada"})
                QVERIFY2(texts.contains(QString::fromUtf8(header)), header);
            QList<QStringList> details;
            // Only lines whose second cell is the padded code count as visit lines; headers and
            // titles are left out.
            for (const QStringList &line : PrintedText::lines(page)) {
                if (line.size() >= 2 && line.at(1) == code5)
                    details.append(line);
            }
            // The day without visits prints headers but no visit lines.
            QCOMPARE(details, report == 0 ? expected : QList<QStringList>());
        }
        QCOMPARE(TFormQRAgenda::titleFor(day), QStringLiteral("Agenda de visitas do dia: 10/03/2026"));
    }
};

QTEST_MAIN(TestConsultas)
#include "tst_consultas.moc"
