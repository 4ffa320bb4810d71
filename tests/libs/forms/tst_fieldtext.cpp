/*
 * Checks how FieldText turns a stored value into the text shown for a field type, and how it turns
 * typed text back into a value. Each data row pairs a field type with a value and its text.
 * Together the two data functions specify both conversions.
 */
#include "forms/FieldText.h"

#include <QDate>
#include <QTime>
#include <QtTest>

using namespace Data;
using namespace Forms;

class tst_FieldText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void display_data()
    {
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        // Dates show as zero-padded day/month/year. The 1899-12-30 row shows that this date
        // displays like any other rather than as empty, while an invalid QDate gives an empty
        // string.
        QTest::newRow("date") << FieldType::Date << QVariant(QDate(2024, 3, 5)) << "05/03/2024";
        QTest::newRow("zero date") << FieldType::Date << QVariant(QDate(1899, 12, 30)) << "30/12/1899";
        QTest::newRow("date without value") << FieldType::Date << QVariant(QDate()) << "";
        QTest::newRow("time") << FieldType::Time << QVariant(QTime(9, 5, 7)) << "09:05:07";
        // Numbers drop a zero fraction and use no thousands separator, so 1234567.0 shows as
        // 1234567. A fraction uses a comma, and Money keeps two decimals, so 1234.5 becomes
        // 1234,50.
        QTest::newRow("whole number") << FieldType::Number << QVariant(1234567.0) << "1234567";
        QTest::newRow("fraction") << FieldType::Number << QVariant(12.5) << "12,5";
        QTest::newRow("money") << FieldType::Money << QVariant(1234.5) << "1234,50";
        QTest::newRow("short") << FieldType::Short << QVariant(-12) << "-12";
        QTest::newRow("number without value") << FieldType::Long << QVariant() << "";
        QTest::newRow("true") << FieldType::Logical << QVariant(true) << "Sim";
        QTest::newRow("false") << FieldType::Logical << QVariant(false) << "Não";
        QTest::newRow("logical without value") << FieldType::Logical << QVariant() << "";
        QTest::newRow("text") << FieldType::Alpha << QVariant(QStringLiteral("JOÃO")) << "JOÃO";
    }
    void display()
    {
        QFETCH(FieldType, type);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(FieldText::display(type, value), text);
    }

    void fromText_data()
    {
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        // A comma or a point is taken as the decimal mark, whole types ignore surrounding spaces,
        // and blank text gives an invalid QVariant. Text that does not parse, including one with a
        // thousands separator, comes back unchanged as a string.
        QTest::newRow("decimal comma") << FieldType::Number << "12,5" << QVariant(12.5);
        QTest::newRow("decimal point") << FieldType::Money << "12.5" << QVariant(12.5);
        QTest::newRow("whole") << FieldType::Short << " 42 " << QVariant(42);
        QTest::newRow("blank number") << FieldType::Long << "  " << QVariant();
        QTest::newRow("not a number stays text") << FieldType::Long << "12a" << QVariant(QStringLiteral("12a"));
        QTest::newRow("thousands separator is not a number")
            << FieldType::Number << "1.234,5" << QVariant(QStringLiteral("1.234,5"));
        QTest::newRow("text kept as typed") << FieldType::Alpha << " A " << QVariant(QStringLiteral(" A "));
        QTest::newRow("blank date") << FieldType::Date << "" << QVariant();
        QTest::newRow("date text") << FieldType::Date << "05/03/2024" << QVariant(QStringLiteral("05/03/2024"));
    }
    void fromText()
    {
        QFETCH(FieldType, type);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        const QVariant result = FieldText::fromText(type, text);
        // Validity is compared first because two invalid variants need no further check. The type
        // id check makes " 42 " for a Short fail if it came back as a double rather than an int.
        QCOMPARE(result.isValid(), value.isValid());
        if (value.isValid()) {
            QCOMPARE(result.typeId(), value.typeId());
            QCOMPARE(result, value);
        }
    }
};

QTEST_GUILESS_MAIN(tst_FieldText)
#include "tst_fieldtext.moc"
