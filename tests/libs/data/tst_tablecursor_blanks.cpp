/*
 * Checks that TableCursor and Query put rows with no value, or an empty text, ahead of every other
 * value when ordering by one or two fields, on each backend in DataTestSupport::backends. person()
 * builds Rows people. fill stores them once per backend into the databases held by m_people.
 * expectedOrder sorts the same rows in memory with compareValues, giving the list of codes that
 * every cursor read and every query must reproduce. nearestIndex uses that same sort to say where
 * findNearest has to land.
 */
#include "CursorFixture.h"
#include "data/Query.h"
#include "data/TableCursor.h"

#include <QtTest>

#include <algorithm>

using namespace Data;

using namespace CursorFixture;

// Rows without a value in the order field come first in every ascending order, on both backends,
// in every way of reading: window by window, backwards, by position and through the query helper.
namespace {

constexpr int Rows = 150; // more than two windows and two grid blocks of rows

// The fields of one person; a field left out has no value. Texts are upper-case ASCII so that
// their fold is themselves.
QVariantMap person(int i)
{
    // Each field has its own cycle over i, so blanks and values interleave. Nome is empty when i %
    // 4 == 1, absent when i % 4 == 0, and otherwise N plus (i * 37) % 40 padded to two digits, so
    // i = 2 gives N34 and i = 3 gives N31. Cidade is empty on i % 5 == 1, absent on i % 5 == 0,
    // and otherwise picked by i % 3, so i = 2 gives RIO and i = 3 gives MAGE.
    QVariantMap row;
    if (i % 4 == 1)
        row.insert(QStringLiteral("Nome"), QString(QLatin1String("")));
    else if (i % 4 != 0)
        row.insert(QStringLiteral("Nome"), QStringLiteral("N%1").arg((i * 37) % 40, 2, 10, QLatin1Char('0')));
    if (i % 5 == 1)
        row.insert(QStringLiteral("Cidade"), QString(QLatin1String("")));
    else if (i % 5 != 0)
        row.insert(QStringLiteral("Cidade"), QStringList{QStringLiteral("MAGE"), QStringLiteral("NITEROI"),
                                                         QStringLiteral("RIO")}.at(i % 3));
    // Nascimento is absent on every multiple of 3. Row 7 alone holds 1899-12-30, and the others
    // count (i * 13) % 40 days from 1950-01-01, so i = 1 gives 1950-01-14.
    if (i == 7)
        row.insert(QStringLiteral("Nascimento"), QDate(1899, 12, 30));
    else if (i % 3 != 0)
        row.insert(QStringLiteral("Nascimento"), QDate(1950, 1, 1).addDays((i * 13) % 40));
    // Saldo is absent when i % 5 == 2, which is 30 of the 150 rows, and otherwise lies between -15
    // and 28.5; i = 1 gives (7 - 10) * 1.5 = -4.5.
    if (i % 5 != 2)
        row.insert(QStringLiteral("Saldo"), ((i * 7) % 30 - 10) * 1.5);
    return row;
}

QList<QVariantMap> people()
{
    QList<QVariantMap> rows;
    for (int i = 1; i <= Rows; ++i)
        rows.append(person(i));
    return rows;
}

// No value before every value; an empty text before every other text.
int compareValues(const QVariant &a, const QVariant &b)
{
    // An invalid variant, which value() returns for a field left out of the map, sorts first:
    // int(false) - int(true) gives -1 when a is missing, and two missing values tie at 0. An empty
    // text is valid and compares below any other text.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    switch (a.typeId()) {
    case QMetaType::QString:
        return a.toString().compare(b.toString());
    case QMetaType::QDate:
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    default:
        return a.toDouble() < b.toDouble() ? -1 : (b.toDouble() < a.toDouble() ? 1 : 0);
    }
}

// Codes (1..Rows) in the order of the fields; ties by code, ascending in both directions.
QList<int> expectedOrder(const QStringList &fields, bool descending = false)
{
    // A code stands for a row by position, code c being people().at(c - 1), so this order matches
    // the cursor only if the stored rows are numbered 1 to Rows in insert order.
    const QList<QVariantMap> rows = people();
    QList<int> codes;
    for (int code = 1; code <= Rows; ++code)
        codes.append(code);
    std::sort(codes.begin(), codes.end(), [&](int a, int b) {
        for (const QString &field : fields) {
            const int c = compareValues(rows.at(a - 1).value(field), rows.at(b - 1).value(field));
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        // Rows equal on every field fall back to ascending code even when descending, so the
        // expected list is fully determined whatever std::sort does with ties.
        return a < b;
    });
    return codes;
}

// Index in the ascending order of the first row whose leading fields are >= the probe values.
int nearestIndex(const QStringList &fields, const QVariantList &probe)
{
    // Walks the ascending order for the first row not below the probe, comparing only as many
    // leading fields as the probe holds. Example: -20.0 on Saldo sits above the 30 rows without
    // Saldo and below every value, so it returns 30. A probe above every row, like Z on Nome,
    // returns -1.
    const QList<QVariantMap> rows = people();
    const QList<int> order = expectedOrder(fields);
    for (int i = 0; i < order.size(); ++i) {
        int c = 0;
        for (qsizetype f = 0; f < probe.size() && c == 0; ++f)
            c = compareValues(rows.at(order.at(i) - 1).value(fields.at(f)), probe.at(f));
        if (c >= 0)
            return i;
    }
    return -1;
}

bool fill(Database &database, QString *error)
{
    // insertRows runs only when create succeeds; both write their reason into error.
    return create(database, error) && insertRows(database, pessoas(), people(), error);
}

int code(const TableCursor &cursor)
{
    return cursor.value(QStringLiteral("Codigo")).toInt();
}

} // namespace

class tst_TableCursorBlanks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsPutBlanksFirst_data();
    void readsPutBlanksFirst();
    void findNearest_data();
    void findNearest();
    void queryOrdersLikeTheCursor_data() { readsPutBlanksFirst_data(); }
    void queryOrdersLikeTheCursor();

private:
    // Given fill to populate each backend's database; the tests in this class only read from it.
    SharedTestDatabases m_people{&fill};
};

void tst_TableCursorBlanks::readsPutBlanksFirst_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("order");
    const QList<std::pair<const char *, QString>> orders = {
        {"text, empty and without value", QStringLiteral("Nome")},
        {"date without value", QStringLiteral("Nascimento")},
        {"number without value", QStringLiteral("Saldo")},
        {"two texts, both with blanks", QStringLiteral("Cidade;Nome")},
    };
    for (const QString &backend : DataTestSupport::backends) {
        for (const auto &[name, order] : orders)
            QTest::addRow("%s: %s", qPrintable(backend), name) << backend << order;
    }
}

void tst_TableCursorBlanks::readsPutBlanksFirst()
{
    QFETCH(QString, order);
    TERVANE_SHARED_DATABASE(database, m_people);
    const QStringList fields = order.split(QLatin1Char(';'));
    const QList<int> expected = expectedOrder(fields);
    TableCursor cursor(*database, pessoas());
    QVERIFY(cursor.setOrderByFields(order));
    QVERIFY2(cursor.open(), qPrintable(cursor.lastError().text));

    // The first row has no value in the leading order field.
    QVERIFY(cursor.first());
    const QVariant leading = cursor.value(fields.first());
    QVERIFY2(leading.isNull() || leading.toString().isEmpty(), qPrintable(leading.toString()));

    QList<int> forward;
    // The last next() sets eof and still returns true, so each row is appended once and the loop
    // ends.
    while (!cursor.eof()) {
        forward.append(code(cursor));
        QVERIFY2(cursor.next(), qPrintable(cursor.lastError().text));
    }
    QCOMPARE(forward, expected);

    QList<int> backward;
    QVERIFY(cursor.last());
    while (!cursor.bof()) {
        // Prepending while walking back rebuilds the ascending list, so the same expected list
        // serves both directions.
        backward.prepend(code(cursor));
        QVERIFY2(cursor.prior(), qPrintable(cursor.lastError().text));
    }
    QCOMPARE(backward, expected);

    // Positions: in the blanks, on the border of a window, among the values, at the end.
    for (const int at : {0, 20, 63, 64, 100, Rows - 1}) {
        // 63 and 64 are neighbouring positions checked one step apart. At Rows - 1, next() stays
        // on the last row, which is why value() falls back to expected.last().
        QVERIFY2(cursor.moveTo(at), qPrintable(cursor.lastError().text));
        QCOMPARE(cursor.currentIndex(), at);
        QCOMPARE(code(cursor), expected.at(at));
        QVERIFY(cursor.next());
        QCOMPARE(code(cursor), expected.value(at + 1, expected.last()));
    }
    // valuesAt reads by position without moving the cursor: after all Rows reads, the cursor must
    // still be on position 10.
    QVERIFY(cursor.moveTo(10));
    for (int at = 0; at < Rows; ++at)
        QCOMPARE(cursor.valuesAt(at, {QStringLiteral("Codigo")}), QVariantList{expected.at(at)});
    QCOMPARE(code(cursor), expected.at(10));
}

void tst_TableCursorBlanks::findNearest_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QVariantList>("probe");
    const QList<std::tuple<const char *, QString, QVariantList>> cases = {
        {"text among the values", QStringLiteral("Nome"), {QStringLiteral("N2")}},
        {"empty text after the texts without value", QStringLiteral("Nome"), {QString(QLatin1String(""))}},
        {"text past the end", QStringLiteral("Nome"), {QStringLiteral("Z")}},
        {"zero date", QStringLiteral("Nascimento"), {QDate(1899, 12, 30)}},
        {"date among the values", QStringLiteral("Nascimento"), {QDate(1950, 1, 20)}},
        {"negative number", QStringLiteral("Saldo"), {-20.0}},
        {"number zero", QStringLiteral("Saldo"), {0.0}},
        {"leading text of two", QStringLiteral("Cidade;Nome"), {QStringLiteral("NITEROI")}},
        {"both texts", QStringLiteral("Cidade;Nome"), {QStringLiteral("RIO"), QStringLiteral("N15")}},
    };
    for (const QString &backend : DataTestSupport::backends) {
        for (const auto &[name, order, probe] : cases)
            QTest::addRow("%s: %s", qPrintable(backend), name) << backend << order << probe;
    }
}

void tst_TableCursorBlanks::findNearest()
{
    QFETCH(QString, order);
    QFETCH(QVariantList, probe);
    TERVANE_SHARED_DATABASE(database, m_people);
    const QStringList fields = order.split(QLatin1Char(';'));
    const QList<int> expected = expectedOrder(fields);
    const int at = nearestIndex(fields, probe);
    TableCursor cursor(*database, pessoas());
    QVERIFY(cursor.setOrderByFields(order));
    QVERIFY(cursor.open());

    // When at is -1 the probe lies past every row; findNearest still succeeds, but it leaves the
    // cursor on the last row with eof set.
    QVERIFY2(cursor.findNearest(probe), qPrintable(cursor.lastError().text));
    QCOMPARE(cursor.eof(), at < 0);
    QCOMPARE(code(cursor), at < 0 ? expected.last() : expected.at(at));
    QCOMPARE(cursor.currentIndex(), at < 0 ? Rows - 1 : at);
    // prior() is checked only when a row exists before the hit, so position 0 is left out.
    if (at > 0) {
        QVERIFY(cursor.prior());
        QCOMPARE(code(cursor), expected.at(at - 1));
    }
}

void tst_TableCursorBlanks::queryOrdersLikeTheCursor()
{
    QFETCH(QString, order);
    TERVANE_SHARED_DATABASE(database, m_people);
    const QStringList fields = order.split(QLatin1Char(';'));
    // Descending puts the blanks last. expectedOrder still breaks ties by ascending code, and the
    // query must match that too.
    for (const bool descending : {false, true}) {
        Query query(*database, pessoas());
        query.orderBy(fields, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        QString error;
        QVERIFY2(query.exec(&error), qPrintable(error));
        QList<int> codes;
        while (query.next())
            codes.append(query.value(QStringLiteral("Codigo")).toInt());
        QCOMPARE(codes, expectedOrder(fields, descending));
    }
}

QTEST_GUILESS_MAIN(tst_TableCursorBlanks)
#include "tst_tablecursor_blanks.moc"
