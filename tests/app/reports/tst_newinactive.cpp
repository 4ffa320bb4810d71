/*
 * Drives the new-patients and inactive-patients report windows against a shared database of dated
 * patients. The clock is fixed at 2026-06-01 08:00, so the date pickers start on a known day. Each
 * test sets the pickers and clicks BitBtn1 to select. It then compares the zero-padded count in
 * Edit1 and the names in DBGrid1, in name order, with the expected list, and prints through the
 * list or label buttons to check the captured pages. Printing keeps the rows of the last selection
 * but builds its title from the pickers as they are now, so tests move a picker between selecting
 * and printing to tell the two apart.
 */
#include "ListWindowTestSupport.h"

#include "kit/Clock.h"
#include "kit/MessageBoxes.h"
#include "reports/UClientesNovos.h"
#include "reports/UPacInat.h"
#include "reports/UQRPacInat.h"
#include "reports/UQRPacNovos.h"
#include "support/DataTestSupport.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>

using namespace Kit;
using namespace Data;

using namespace ListWindowTest;

namespace {

// The day the visit rows are placed around: one patient visited on it, one the day before, so it
// sits right on the edge of what counts as inactive.
const QDate Reference(2026, 5, 20);
// Used as a month number in addAll, so it must stay at most 12; with 11 the old visits fall on the
// first of January through November 2025.
constexpr int OldVisits = 11;

bool addAll(Database &database, QString *error)
{
    // Each helper builds a row with a single date field, leaving the other one unset.
    const auto entered = [](const QDate &date) { return QVariantMap{{QStringLiteral("DataCadastro"), date}}; };
    const auto visited = [](const QDate &date) { return QVariantMap{{QStringLiteral("UltimaVisita"), date}}; };
    // The && chain stops at the first failed insert, leaving its message in error. Five patients
    // were registered in March 2026, two of them on 15/03, so a one-day period has two rows. The
    // visit rows straddle Reference, and one patient has no visit at all.
    bool ok = addPatient(database, QStringLiteral("CADASTRO 16/03"), entered(QDate(2026, 3, 16)), error)
              && addPatient(database, QStringLiteral("CADASTRO 10/03"), entered(QDate(2026, 3, 10)), error)
              && addPatient(database, QStringLiteral("CADASTRO 09/03"), entered(QDate(2026, 3, 9)), error)
              && addPatient(database, QStringLiteral("CADASTRO 15/03"), entered(QDate(2026, 3, 15)), error)
              && addPatient(database, QStringLiteral("BETA 15/03"), entered(QDate(2026, 3, 15)), error)
              && addPatient(database, QStringLiteral("VISITA NA DATA"), visited(Reference), error)
              && addPatient(database, QStringLiteral("VISITA NA VÉSPERA"), visited(Reference.addDays(-1)), error)
              && addPatient(database, QStringLiteral("NUNCA VISITOU"), {}, error);
    // ok also guards the loop, so a failure ends it. Zero padding (INATIVO 01 to INATIVO 11) keeps
    // name order equal to number order; each was registered in January 2024 and last visited in
    // 2025.
    for (int i = 1; ok && i <= OldVisits; ++i)
        ok = addPatient(database, QStringLiteral("INATIVO %1").arg(i, 2, 10, QLatin1Char('0')),
                        {{QStringLiteral("UltimaVisita"), QDate(2025, i, 1)}, {QStringLiteral("DataCadastro"), QDate(2024, 1, i)}},
                        error);
    return ok;
}

bool fill(Database &database, QString *error)
{
    // Runs addAll through inTransaction; its result is what fill reports.
    return inTransaction(database, error, [&] { return addAll(database, error); });
}

// Rebuilds the old visitors' names with the same format as addAll, so the expected lists match the
// saved names exactly.
QStringList oldVisitNames()
{
    QStringList names;
    for (int i = 1; i <= OldVisits; ++i)
        names.append(QStringLiteral("INATIVO %1").arg(i, 2, 10, QLatin1Char('0')));
    return names;
}

using NewPatients = Shown<TFormQRClientesNovos>;
using InactivePatients = Shown<TFormPacInat>;

void setDate(const QWidget *window, const QString &picker, const QDate &date)
{
    // Finds the picker by object name among the window's children and sets its date directly, with
    // no key events.
    window->findChild<QDateEdit *>(picker)->setDate(date);
}

} // namespace

class TestNewInactive : public QObject
{
    Q_OBJECT
private:
    // fill is handed to the shared databases, and every test takes its database through
    // TERVANE_SHARED_DATABASE, so the rows from addAll are what each test reads.
    SharedTestDatabases m_databases{fill};

private Q_SLOTS:
    // Today is fixed at 2026-06-01, after every saved date, so the pickers' default is known;
    // cleanup puts the real clock back after each test.
    void init() { Clock::setNow(QDateTime(QDate(2026, 6, 1), QTime(8, 0))); }
    void cleanup() { Clock::reset(); }

    void newPatientsOfAPeriod_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QStringList>("names");
        for (const QString &backend : DataTestSupport::backends) {
            // A one-day period takes both patients registered on 15/03, in name order.
            QTest::addRow("%s: one day", qPrintable(backend)) << backend << QDate(2026, 3, 15) << QDate(2026, 3, 15)
                                                              << QStringList{QStringLiteral("BETA 15/03"), QStringLiteral("CADASTRO 15/03")};
            // 10/03 to 15/03 takes the rows of both end days but neither 16/03 nor 09/03.
            QTest::addRow("%s: both ends included, the day after not", qPrintable(backend))
                << backend << QDate(2026, 3, 10) << QDate(2026, 3, 15)
                << QStringList{QStringLiteral("BETA 15/03"), QStringLiteral("CADASTRO 10/03"), QStringLiteral("CADASTRO 15/03")};
            // April 2026 has no registrations, so the grid is empty and the count is 00000.
            QTest::addRow("%s: nobody", qPrintable(backend)) << backend << QDate(2026, 4, 1) << QDate(2026, 4, 30) << QStringList();
        }
    }
    void newPatientsOfAPeriod()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QStringList, names);
        NewPatients window(*database);
        QVERIFY(window.exposed());
        // Both pickers open on the fixed today, 2026-06-01.
        QCOMPARE(window.find<QDateEdit>(QStringLiteral("DataInicio"))->date(), Clock::today());
        QCOMPARE(window.find<QDateEdit>(QStringLiteral("DataFim"))->date(), Clock::today());
        setDate(window.window(), QStringLiteral("DataInicio"), start);
        setDate(window.window(), QStringLiteral("DataFim"), end);
        window.click(QStringLiteral("BitBtn1"));
        // Five zero-padded digits: two names show as 00002.
        QCOMPARE(window.find<QLineEdit>(QStringLiteral("Edit1"))->text(),
                 QStringLiteral("%1").arg(names.size(), 5, 10, QLatin1Char('0')));
        QCOMPARE(window.gridNames(QStringLiteral("DBGrid1"), 2), names);

        // F11 prints, the title from the pickers as they are now.
        setDate(window.window(), QStringLiteral("DataInicio"), QDate(2026, 1, 1));
        QList<Reports::PageStore> shown;
        {
            // While show is alive, each preview that opens goes to this lambda, which keeps its
            // pages; the scope ends before the checks.
            const PrintProcedure::ScopedModalShow show(
                [&](Reports::PreviewWindow &preview) { shown.append(preview.pageStore()); });
            // F11 goes to whichever widget has focus, as a real key press would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(namesListed(shown.first()), names);
        // The title is built from the changed start, 2026-01-01, and the unchanged end, while the
        // rows stay those of the earlier selection.
        QVERIFY(printedText(shown.first(), TFormQRPacNovos::titulo(QDate(2026, 1, 1), end)));
        QVERIFY(printedText(shown.first(), QStringLiteral("Total de pacientes listados: %1").arg(names.size(), 5, 10, QLatin1Char('0'))));
    }

    void startAfterEndIsRefusedAndTheSelectionKept_data() { DataTestSupport::addBackendRows(); }
    void startAfterEndIsRefusedAndTheSelectionKept()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        NewPatients window(*database);
        // A valid selection first, 09/03 alone, so the refused one below can be seen to leave it
        // in place.
        setDate(window.window(), QStringLiteral("DataInicio"), QDate(2026, 3, 9));
        setDate(window.window(), QStringLiteral("DataFim"), QDate(2026, 3, 9));
        window.click(QStringLiteral("BitBtn1"));
        setDate(window.window(), QStringLiteral("DataInicio"), QDate(2026, 3, 11));
        setDate(window.window(), QStringLiteral("DataFim"), QDate(2026, 3, 10));
        // From here boxes collects the message boxes raised, whose texts are checked just below.
        MessageBoxResponder boxes;
        window.click(QStringLiteral("BitBtn1"));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("A data final tem que ser maior ou igual a data inicial !")});
        // Focus goes back to the end picker; when the focused widget is the picker's unnamed inner
        // child, its parent is compared instead.
        QCOMPARE(QApplication::focusWidget()->objectName().isEmpty() ? QApplication::focusWidget()->parentWidget()
                                                                     : QApplication::focusWidget(),
                 window.find(QStringLiteral("DataFim")));
        // Count and grid still show the 09/03 selection after the refusal.
        QCOMPARE(window.find<QLineEdit>(QStringLiteral("Edit1"))->text(), QStringLiteral("00001"));
        QCOMPARE(window.gridNames(QStringLiteral("DBGrid1"), 2), QStringList{QStringLiteral("CADASTRO 09/03")});
        // Printing after the refusal also lists the earlier selection.
        const QList<Reports::PageStore> shown = window.print(QStringLiteral("btImprimir"));
        QCOMPARE(namesListed(shown.value(0)), QStringList{QStringLiteral("CADASTRO 09/03")});
    }

    void inactivePatients_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QDate>("reference");
        QTest::addColumn<QStringList>("names");
        for (const QString &backend : DataTestSupport::backends) {
            // At 2026-05-20 a visit on the day before counts as inactive, one on the day itself
            // does not, and the patient who never visited is never listed: the 11 old visitors
            // plus VISITA NA VÉSPERA.
            QTest::addRow("%s: the day before counts, the day itself not, never visited never", qPrintable(backend))
                << backend << Reference << oldVisitNames() + QStringList{QStringLiteral("VISITA NA VÉSPERA")};
            // One day later, the visit on 20/05 also lies before the reference, so it joins the
            // list.
            QTest::addRow("%s: the day after the last visit", qPrintable(backend))
                << backend << Reference.addDays(1)
                << oldVisitNames() + QStringList{QStringLiteral("VISITA NA DATA"), QStringLiteral("VISITA NA VÉSPERA")};
            // At 2025-01-01 even INATIVO 01, last seen on that very day, is not before it, so
            // nobody is listed.
            QTest::addRow("%s: nobody before the first visit", qPrintable(backend)) << backend << QDate(2025, 1, 1) << QStringList();
        }
    }
    void inactivePatients()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        QFETCH(QDate, reference);
        QFETCH(QStringList, names);
        InactivePatients window(*database);
        QVERIFY(window.exposed());
        QCOMPARE(window.find<QDateEdit>(QStringLiteral("DataRef"))->date(), Clock::today());
        setDate(window.window(), QStringLiteral("DataRef"), reference);
        window.click(QStringLiteral("BitBtn1"));
        QCOMPARE(window.find<QLineEdit>(QStringLiteral("Edit1"))->text(),
                 QStringLiteral("%1").arg(names.size(), 6, 10, QLatin1Char('0')));
        QCOMPARE(window.gridNames(QStringLiteral("DBGrid1"), 1), names);

        // Moving the picker after selecting shows that the printed title takes the current date
        // while the rows stay the same.
        setDate(window.window(), QStringLiteral("DataRef"), QDate(2030, 1, 2));
        const QList<Reports::PageStore> list = window.print(QStringLiteral("btImprimir"));
        QCOMPARE(list.size(), 1);
        QCOMPARE(namesListed(list.first()), names);
        QVERIFY(printedText(list.first(), QStringLiteral("Pacientes inativos :: Data de Referência: 02/01/2030")));
        QVERIFY(printedText(list.first(), QStringLiteral("Total de pacientes listados: %1").arg(names.size(), 5, 10, QLatin1Char('0'))));
        // Every column header must appear on the printed list.
        for (const char *header : {"Prontuário", "Paciente", "Última visita", "Data Cadastro", "Telefone #1", "Telefone #2"})
            QVERIFY2(printedText(list.first(), QString::fromUtf8(header)), header);

        const QList<Reports::PageStore> labels = window.print(QStringLiteral("SpeedButton3"));
        QCOMPARE(labels.size(), 1);
        // Labels make one page when anyone is listed and no page for an empty list.
        QCOMPARE(labels.first().pageCount(), names.isEmpty() ? 0 : 1);
        for (const QString &name : names)
            QVERIFY2(printedText(labels.first(), name), qPrintable(name));
    }

    void twelveInactivePatientsAreCounted_data() { DataTestSupport::addBackendRows(); }
    void twelveInactivePatientsAreCounted()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        InactivePatients window(*database);
        setDate(window.window(), QStringLiteral("DataRef"), Reference);
        window.click(QStringLiteral("BitBtn1"));
        // 11 old visitors plus the one of the day before; the printed total keeps five digits,
        // 00012.
        QCOMPARE(window.find<QLineEdit>(QStringLiteral("Edit1"))->text(), QStringLiteral("000012"));
        const QList<Reports::PageStore> list = window.print(QStringLiteral("btImprimir"));
        QVERIFY(printedText(list.value(0), QStringLiteral("Total de pacientes listados: 00012")));
    }

    // Before any selection the lists print their headers and no row, the labels no page, and no error.
    void printingBeforeASelection_data() { DataTestSupport::addBackendRows(); }
    void printingBeforeASelection()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        // Created first so it catches any box raised by the windows below; none is expected.
        MessageBoxResponder boxes;
        NewPatients novos(*database);
        QCOMPARE(novos.gridNames(QStringLiteral("DBGrid1"), 2), QStringList());
        const QList<Reports::PageStore> newList = novos.print(QStringLiteral("btImprimir"));
        InactivePatients inativos(*database);
        const QList<Reports::PageStore> inactiveList = inativos.print(QStringLiteral("btImprimir"));
        const QList<Reports::PageStore> labels = inativos.print(QStringLiteral("SpeedButton3"));
        QVERIFY(boxes.boxes().isEmpty());
        // Each list gets one page with its header and a zero total, but no detail line.
        for (const QList<Reports::PageStore> &list : {newList, inactiveList}) {
            QCOMPARE(list.size(), 1);
            QCOMPARE(list.first().pageCount(), 1);
            QVERIFY(detailLines(list.first()).isEmpty());
            QVERIFY(printedText(list.first(), QStringLiteral("Paciente")));
            QVERIFY(printedText(list.first(), QStringLiteral("Total de pacientes listados: 00000")));
        }
        QCOMPARE(labels.size(), 1);
        // The label report produces no page at all for an empty selection.
        QCOMPARE(labels.first().pageCount(), 0);
    }

    void escClosesBothWindows_data() { DataTestSupport::addBackendRows(); }
    void escClosesBothWindows()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        NewPatients novos(*database);
        // Waiting until the window is active makes the focus widget one of its own, so Escape
        // reaches it.
        QVERIFY(QTest::qWaitForWindowActive(novos.window()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // QTRY_VERIFY polls, as the window may close only after the key event has returned.
        QTRY_VERIFY(!novos.isOpen());
        InactivePatients inativos(*database);
        QVERIFY(QTest::qWaitForWindowActive(inativos.window()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!inativos.isOpen());
    }
};

QTEST_MAIN(TestNewInactive)
#include "tst_newinactive.moc"
