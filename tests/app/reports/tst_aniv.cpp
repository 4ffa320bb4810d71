/*
 * Tests the birthday window against one shared database per backend, which fill loads once with
 * patients of known birth dates. Each test opens the window through Shown and picks a month in
 * ComboMes. It then clicks SpeedButton1 to search, SpeedButton2 to preview the list and
 * SpeedButton3 to preview the labels. The grid's names, its group title and the texts of the
 * captured previews are compared with the names the birth dates imply.
 */
#include "ListWindowTestSupport.h"

#include "kit/MessageBoxes.h"
#include "reports/UAniv.h"
#include "reports/UQRAniv.h"
#include "support/DataTestSupport.h"
#include "support/MainToolBarStandIn.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>

using namespace Kit;
using namespace Data;

using namespace ListWindowTest;

namespace {

// Shared by addAll and mayNames, so both make the same names; fourteen is the count the label-row
// test depends on.
constexpr int MayBirthdays = 14;

// Each addPatient runs only while every earlier one succeeded, and a failing insert leaves its
// message in error. SEM NASCIMENTO gets no Nascimento field, so its birth date stays empty.
bool addAll(Database &database, QString *error)
{
    const auto born = [](const QDate &date) { return QVariantMap{{QStringLiteral("Nascimento"), date}}; };
    bool ok = addPatient(database, QStringLiteral("NOVA MARÇO"), born(QDate(1990, 3, 1)), error)
              && addPatient(database, QStringLiteral("ANTIGA MARÇO"), born(QDate(1940, 3, 30)), error)
              && addPatient(database, QStringLiteral("ABRIL"), born(QDate(1980, 4, 15)), error)
              && addPatient(database, QStringLiteral("SEM NASCIMENTO"), {}, error)
              && addPatient(database, QStringLiteral("FIM DE MARÇO"), born(QDate(2001, 3, 31)), error);
    // Birth years are 1950 + i, so MAIO 01 is born in 1951 and MAIO 14 in 1964; the padded numbers
    // sort the same way as the years.
    for (int i = 1; ok && i <= MayBirthdays; ++i)
        ok = addPatient(database, QStringLiteral("MAIO %1").arg(i, 2, 10, QLatin1Char('0')), born(QDate(1950 + i, 5, 10)),
                        error);
    return ok;
}

// All nineteen rows go in one transaction, and inTransaction rolls it back if any insert fails.
bool fill(Database &database, QString *error)
{
    return inTransaction(database, error, [&] { return addAll(database, error); });
}

// The same format as addAll: i = 3 gives "MAIO 03". The list is in birth-date order because the
// year grows with i.
QStringList mayNames()
{
    QStringList names;
    for (int i = 1; i <= MayBirthdays; ++i)
        names.append(QStringLiteral("MAIO %1").arg(i, 2, 10, QLatin1Char('0')));
    return names;
}

using Birthdays = Shown<TFormAniv>;

// The month is looked up by its text in the box; a text the box does not hold gives -1, which
// leaves no item selected.
void chooseMonth(const Birthdays &window, const QString &month)
{
    auto box = window.find<QComboBox>(QStringLiteral("ComboMes"));
    box->setCurrentIndex(box->findText(month));
}

} // namespace

class TestAniv : public QObject
{
    Q_OBJECT
private:
    SharedTestDatabases m_databases{fill};

private Q_SLOTS:
    void openingListsEveryPatientByBirthDate_data() { DataTestSupport::addBackendRows(); }
    // Before any search the grid holds every patient, in the order of the full birth date rather
    // than the month.
    void openingListsEveryPatientByBirthDate()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        Birthdays window(*database);
        QVERIFY(window.exposed());
        // Checks the grid's model for consistent rows and signals for as long as the tester lives,
        // and reports failures through QtTest.
        QAbstractItemModelTester tester(window.find<QTableView>(QStringLiteral("GradeAniv"))->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(window.find<QComboBox>(QStringLiteral("ComboMes"))->currentText(), QStringLiteral("Janeiro"));
        QCOMPARE(QApplication::focusWidget(), window.find(QStringLiteral("ComboMes")));
        // The empty birth date comes first. The others follow by full date: 1940, 1951 to 1964,
        // 1980, 1990 and 2001. That makes five plus fourteen, or 19 names.
        const QStringList expected = QStringList{QStringLiteral("SEM NASCIMENTO"), QStringLiteral("ANTIGA MARÇO")}
                                     + mayNames()
                                     + QStringList{QStringLiteral("ABRIL"), QStringLiteral("NOVA MARÇO"),
                                                   QStringLiteral("FIM DE MARÇO")};
        // Column 1 of the grid holds the patient names.
        QCOMPARE(window.gridNames(QStringLiteral("GradeAniv"), 1), expected);
        QCOMPARE(window.find<QGroupBox>(QStringLiteral("gbGrade"))->title(),
                 QStringLiteral(" Total de pacientes encontrados: %1 ").arg(expected.size()));
        // Printing before a search lists everybody, under the month of the box.
        const QList<Reports::PageStore> shown = window.print(QStringLiteral("SpeedButton2"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(namesListed(shown.first()), expected);
        QVERIFY(printedText(shown.first(), QStringLiteral("Aniversariantes do mês de Janeiro")));
    }

    // Each backend gets four months. March checks that the year decides the order, not the day,
    // and June checks an empty result.
    void searchListsTheMonthOldestFirst_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QStringList>("names");
        for (const QString &backend : DataTestSupport::backends) {
            QTest::addRow("%s: March, 30/03/1940 before 01/03/1990", qPrintable(backend))
                << backend << QStringLiteral("Março")
                << QStringList{QStringLiteral("ANTIGA MARÇO"), QStringLiteral("NOVA MARÇO"), QStringLiteral("FIM DE MARÇO")};
            QTest::addRow("%s: April", qPrintable(backend)) << backend << QStringLiteral("Abril") << QStringList{QStringLiteral("ABRIL")};
            QTest::addRow("%s: May", qPrintable(backend)) << backend << QStringLiteral("Maio") << mayNames();
            QTest::addRow("%s: June, nobody", qPrintable(backend)) << backend << QStringLiteral("Junho") << QStringList();
        }
    }
    void searchListsTheMonthOldestFirst()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        QFETCH(QString, month);
        QFETCH(QStringList, names);
        Birthdays window(*database);
        chooseMonth(window, month);
        // SpeedButton1 runs the search for the chosen month.
        window.click(QStringLiteral("SpeedButton1"));
        QCOMPARE(window.find<QGroupBox>(QStringLiteral("gbGrade"))->title(),
                 QStringLiteral(" Total de pacientes encontrados: %1 ").arg(names.size()));
        QCOMPARE(window.gridNames(QStringLiteral("GradeAniv"), 1), names);

        const QList<Reports::PageStore> list = window.print(QStringLiteral("SpeedButton2"));
        QCOMPARE(list.size(), 1);
        QCOMPARE(namesListed(list.first()), names);
        QVERIFY(printedText(list.first(), TFormQRAniv::titulo(month)));
        QVERIFY(printedText(list.first(), QStringLiteral("Data Nascimento")));
        // The printed total is padded to five digits: 3 names print as "00003".
        QVERIFY(printedText(list.first(), QStringLiteral("Total de pacientes listados: %1").arg(names.size(), 5, 10, QLatin1Char('0'))));

        const QList<Reports::PageStore> labels = window.print(QStringLiteral("SpeedButton3"));
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().title, QStringLiteral("Impressão de etiquetas :: ANIVERSARIANTES"));
        // An empty search gives a label preview with no pages at all.
        QCOMPARE(labels.first().pageCount(), names.isEmpty() ? 0 : 1);
        QStringList labelled;
        for (const Reports::Page &page : labels.first().pages())
            for (const QString &text : PrintedText::plain(page))
                if (names.contains(text))
                    labelled.append(text);
        QCOMPARE(labelled.size(), names.size());
    }

    // Fourteen labels fill four rows of three and a fifth row of two.
    void fourteenBirthdaysMakeFiveLabelRows_data() { DataTestSupport::addBackendRows(); }
    void fourteenBirthdaysMakeFiveLabelRows()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        Birthdays window(*database);
        chooseMonth(window, QStringLiteral("Maio"));
        window.click(QStringLiteral("SpeedButton1"));
        const QList<Reports::PageStore> labels = window.print(QStringLiteral("SpeedButton3"));
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().pageCount(), 1);
        // Labels of one row share a top, so grouping by the rounded top counts the labels per row.
        // QMap keeps its keys in order, so the counts come out top to bottom.
        QMap<int, int> labelsPerRow; // by the row's top, in tenths of a millimetre
        for (const PrintedText::Text &text : PrintedText::texts(labels.first().page(0))) {
            if (text.text.startsWith(QLatin1String("MAIO ")))
                ++labelsPerRow[qRound(text.y * 10)];
        }
        QCOMPARE(labelsPerRow.values(), (QList<int>{3, 3, 3, 3, 2}));
    }

    void titleFollowsTheBoxDataTheLastSearch_data() { DataTestSupport::addBackendRows(); }
    // The search is for March and the box then moves to April without a new search. The printout
    // takes its title from the box but its names from the last search.
    void titleFollowsTheBoxDataTheLastSearch()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        Birthdays window(*database);
        chooseMonth(window, QStringLiteral("Março"));
        window.click(QStringLiteral("SpeedButton1"));
        chooseMonth(window, QStringLiteral("Abril"));
        const QList<Reports::PageStore> list = window.print(QStringLiteral("SpeedButton2"));
        QCOMPARE(list.size(), 1);
        QVERIFY(printedText(list.first(), QStringLiteral("Aniversariantes do mês de Abril")));
        QCOMPARE(namesListed(list.first()),
                 (QStringList{QStringLiteral("ANTIGA MARÇO"), QStringLiteral("NOVA MARÇO"), QStringLiteral("FIM DE MARÇO")}));
        QVERIFY(printedText(list.first(), QStringLiteral("Total de pacientes listados: 00003")));
    }

    void aTypedTextThatIsNoMonthKeepsTheSelection_data() { DataTestSupport::addBackendRows(); }
    // "Marco" lacks the cedilla, so it is not one of the twelve listed months.
    void aTypedTextThatIsNoMonthKeepsTheSelection()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        Birthdays window(*database);
        chooseMonth(window, QStringLiteral("Abril"));
        window.click(QStringLiteral("SpeedButton1"));
        auto box = window.find<QComboBox>(QStringLiteral("ComboMes"));
        // Typing into the box's edit text changes no selection, so the window has to check the
        // typed text itself when the search runs.
        box->setEditText(QStringLiteral("Marco"));
        MessageBoxResponder boxes;
        window.click(QStringLiteral("SpeedButton1"));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("\"Marco\" não é um mês: escolha um dos doze meses da lista.")});
        // The rejected search leaves the April result in the grid and the group title unchanged.
        QCOMPARE(window.gridNames(QStringLiteral("GradeAniv"), 1), QStringList{QStringLiteral("ABRIL")});
        QCOMPARE(window.find<QGroupBox>(QStringLiteral("gbGrade"))->title(), QStringLiteral(" Total de pacientes encontrados: 1 "));
        // A month typed in other capitals is still that month.
        box->setEditText(QStringLiteral("março"));
        window.click(QStringLiteral("SpeedButton1"));
        // Still one box in total: the lower-case "março" is accepted without a message and finds
        // the three March patients.
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(window.gridNames(QStringLiteral("GradeAniv"), 1).size(), 3);
    }

    void escClosesAndGivesTheToolBarBack_data() { MainToolBarStandIn::addVisibilityRows(); }
    // Runs on SQLite only, once with the main toolbar visible and once with it hidden.
    void escClosesAndGivesTheToolBarBack()
    {
        QFETCH(bool, visible);
        QString error;
        Database *database = m_databases.get(QStringLiteral("sqlite"), &error);
        QVERIFY2(database, qPrintable(error));
        const MainToolBarStandIn mainToolBar(visible);
        {
            Birthdays window(*database);
            // The toolbar is hidden while the window is open, whatever its state before.
            QVERIFY(mainToolBar.toolBar()->isHidden());
            QVERIFY(QTest::qWaitForWindowActive(window.window()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // The QPointer in Shown becomes null once Esc has closed and deleted the window.
            QTRY_VERIFY(!window.isOpen());
        }
        // Checked only after the inner scope has ended, so that Shown's destructor has run: the
        // toolbar is back in the state it had before the window opened.
        QCOMPARE(mainToolBar.toolBar()->isVisible(), visible);
    }
};

QTEST_MAIN(TestAniv)
#include "tst_aniv.moc"
