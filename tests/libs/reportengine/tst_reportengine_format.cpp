/*
 * Checks `formatValue` against a table of rows. Each row gives a value, a format mask and the
 * exact string expected. The masks follow one convention. '0' is a digit that always prints. '#'
 * is optional. '.' in the mask marks decimals, and ',' marks thousands grouping. The output uses a
 * decimal comma and dots between thousands. Date masks use `mm` for the month and `nn` for
 * minutes. Rows with an empty format pin down the default rendering for each value type.
 */
#include "reportengine/Report.h"

#include <QDate>
#include <QtTest>

using namespace Reports;

class TestReportEngineFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatsValuesAsPrinted_data();
    void formatsValuesAsPrinted();
};

// Each row name states the rule it pins down, so a failure report tells a maintainer which rule
// broke.
void TestReportEngineFormat::formatsValuesAsPrinted_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("patient code padded") << QVariant(42) << "00000" << "00042";
    // A value with more digits than the mask is printed in full, never cut down to the mask's
    // width.
    QTest::newRow("code longer than the mask") << QVariant(1234567) << "00000" << "1234567";
    QTest::newRow("zero rows total") << QVariant(0) << "00000" << "00000";
    // Three '0' decimals force three places: 70.5 becomes "70,500", with a comma as the decimal
    // separator.
    QTest::newRow("weight with three decimals") << QVariant(70.5) << "#00.000" << "70,500";
    QTest::newRow("height with two decimals") << QVariant(1.6) << "0.00" << "1,60";
    QTest::newRow("index padded to two digits") << QVariant(9.5) << "00.00" << "09,50";
    QTest::newRow("optional integer digit") << QVariant(3.14159) << "#0.00" << "3,14";
    // 2.999 rounded to two places carries into the integer digit, giving "3,00".
    QTest::newRow("rounded up") << QVariant(2.999) << "#0.00" << "3,00";
    QTest::newRow("negative") << QVariant(-4.5) << "#0.00" << "-4,50";
    QTest::newRow("optional decimals dropped") << QVariant(12.0) << "0.##" << "12";
    // A ',' in the mask asks for grouping, and the output separates thousands with dots:
    // 1234567.891 becomes "1.234.567,89".
    QTest::newRow("thousands grouped") << QVariant(1234567.891) << "#,##0.00" << "1.234.567,89";
    // Text holding a number with a decimal comma is parsed as a number before the mask is applied.
    QTest::newRow("number stored as text with a comma") << QVariant(QStringLiteral("70,5")) << "#00.000" << "70,500";
    // Text that does not parse as a number is printed unchanged, whatever the mask.
    QTest::newRow("text that is no number") << QVariant(QStringLiteral("abc")) << "00000" << "abc";
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << "dd/mm/yyyy" << "05/03/2024";
    // ISO date text is read as a date and then formatted like a real date value.
    QTest::newRow("date stored as ISO text") << QVariant(QStringLiteral("2024-03-05")) << "dd/mm/yyyy" << "05/03/2024";
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7))) << "dd/mm/yyyy hh:mm" << "05/03/2024 14:07";
    // In this mask `hh:nn` is hours and minutes. A plain date has no time part, so it prints
    // midnight as "00:00".
    QTest::newRow("date alone under a time format") << QVariant(QDate(2024, 3, 5)) << "dd/mm/yyyy hh:nn" << "05/03/2024 00:00";
    QTest::newRow("date of the zero day, two-digit year") << QVariant(QDate(1899, 12, 30)) << "dd/mm/yy" << "30/12/99";
    QTest::newRow("date without format") << QVariant(QDate(1899, 12, 30)) << "" << "30/12/1899";
    // With no format, reals drop trailing zeros and use a decimal comma (9.5 → "9,5", 110.0 →
    // "110").
    QTest::newRow("real without format, decimal comma") << QVariant(9.5) << "" << "9,5";
    QTest::newRow("real without format, shortest form") << QVariant(110.0) << "" << "110";
    QTest::newRow("text without format") << QVariant(QStringLiteral("JOSÉ")) << "" << "JOSÉ";
    // Both an empty variant and a null typed value give an empty string, even when a mask is
    // present.
    QTest::newRow("no value") << QVariant() << "00000" << "";
    QTest::newRow("null value") << QVariant(QMetaType(QMetaType::QDate)) << "dd/mm/yyyy" << "";
}

void TestReportEngineFormat::formatsValuesAsPrinted()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(formatValue(value, format), expected);
}

QTEST_GUILESS_MAIN(TestReportEngineFormat)
#include "tst_reportengine_format.moc"
