#include "CursorFixture.h"
#include "data/TableCursor.h"

#include <QtTest>

using namespace Data;

using namespace CursorFixture;

// Grid positions on row sets larger than the cursor's windows: row numbers come from samples of the
// order, so every position is checked against a plain walk of the same order by another cursor,
// before and after the cursor's own writes move rows about.
class tst_TableCursorPositions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void positionsMatchAWalk_data();
    void positionsMatchAWalk();
};

namespace {

constexpr int People = 700;

// Names that fold together, blanks, repeats and dates without value, so the samples meet every kind of
// stored value that an order compares.
QList<QVariantMap> mixedPeople()
{
    const QStringList names{QStringLiteral("ÁLVARO"), QStringLiteral("alvaro"), QStringLiteral("Beatriz"),
                            QString(), QStringLiteral("ZÉLIA"), QStringLiteral("JOÃO"), QStringLiteral("joao"),
                            QStringLiteral("MARIA"), QStringLiteral("Érica"), QStringLiteral("CARLOS")};
    const QStringList cities{QStringLiteral("RIO"), QString(), QStringLiteral("NITERÓI"), QStringLiteral("niteroi")};
    QList<QVariantMap> rows;
    for (int i = 0; i < People; ++i) {
        const int n = (i * 37) % People;
        const QString base = names.at(n % names.size());
        const QString name = base.isEmpty() || n % 3 == 0 ? base : base + QStringLiteral(" %1").arg(n % 50);
        const QDate birth = n % 4 == 0 ? QDate() : QDate(1940, 1, 1).addDays((n * 13) % 20000);
        rows.append(pessoa(name, cities.at(n % cities.size()), n % 90, QVariant(), birth));
    }
    return rows;
}

// The codes in the cursor's order, read by walking it.
QList<int> walkCodes(Database &database, const QString &order)
{
    TableCursor walker(database, pessoas());
    if (!walker.setOrderByFields(order) || !walker.open())
        return {-1};
    QList<int> codes;
    while (!walker.eof()) {
        codes.append(walker.value(QStringLiteral("Codigo")).toInt());
        if (!walker.next())
            return {-2};
    }
    return codes;
}

int codeAt(const TableCursor &cursor, int index)
{
    return cursor.valuesAt(index, {QStringLiteral("Codigo")}).value(0, -1).toInt();
}

// Every row of the grid (read through valuesAt, sample block by sample block) and the current row's
// number agree with the walk.
bool sameAsWalk(const TableCursor &cursor, const QList<int> &truth, QString *why)
{
    if (cursor.rowCount() != truth.size()) {
        *why = QStringLiteral("rowCount %1, walk %2").arg(cursor.rowCount()).arg(truth.size());
        return false;
    }
    for (int i = 0; i < truth.size(); ++i) {
        if (codeAt(cursor, i) != truth.at(i)) {
            *why = QStringLiteral("row %1: grid %2, walk %3").arg(i).arg(codeAt(cursor, i)).arg(truth.at(i));
            return false;
        }
    }
    const int current = cursor.value(QStringLiteral("Codigo")).toInt();
    if (cursor.currentIndex() != truth.indexOf(current)) {
        *why = QStringLiteral("current %1 at %2, walk has it at %3")
                   .arg(current)
                   .arg(cursor.currentIndex())
                   .arg(truth.indexOf(current));
        return false;
    }
    return true;
}

} // namespace

void tst_TableCursorPositions::positionsMatchAWalk_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("samplesWhenAsked");
    for (const char *backend : {"sqlite", "postgres"}) {
        for (const char *order : {"Nome", "Nascimento", "Cidade;Nome"}) {
            QTest::addRow("%s-%s", backend, order) << QString::fromLatin1(backend) << QString::fromLatin1(order)
                                                   << false;
        }
        // Row numbers read only when first asked for land on the same rows.
        for (const char *order : {"Nome", "Cidade;Nome"}) {
            QTest::addRow("%s-%s-when-asked", backend, order)
                << QString::fromLatin1(backend) << QString::fromLatin1(order) << true;
        }
    }
}

void tst_TableCursorPositions::positionsMatchAWalk()
{
    QFETCH(QString, order);
    QFETCH(bool, samplesWhenAsked);
    CURSOR_TEST_DATABASE(db);
    QString error;
    QVERIFY2(insertRows(db.database(), pessoas(), mixedPeople(), &error), qPrintable(error));
    QList<int> truth = walkCodes(db.database(), order);
    QCOMPARE(truth.size(), People);

    TableCursor cursor(db.database(), pessoas());
    QVERIFY(cursor.setOrderByFields(order));
    cursor.setSamplesWhenAsked(samplesWhenAsked);
    QVERIFY(cursor.open());
    if (samplesWhenAsked) {
        // No worker went off to read them.
        for (const QString &name : QSqlDatabase::connectionNames())
            QVERIFY2(!name.contains(QLatin1String("-samples-")), qPrintable(name));
    }
    QVERIFY2(sameAsWalk(cursor, truth, &error), qPrintable(error));

    // Jumps land where the walk says, across the borders of the samples.
    for (const int at : {0, 1, 63, 64, 65, 127, 128, 350, People - 2, People - 1}) {
        QVERIFY2(cursor.moveTo(at), qPrintable(cursor.lastError().text));
        QCOMPARE(cursor.currentIndex(), at);
        QCOMPARE(cursor.value(QStringLiteral("Codigo")).toInt(), truth.at(at));
    }

    // A search knows its row's number.
    for (const QString &typed : {QStringLiteral("joão"), QStringLiteral("e"), QStringLiteral("Z")}) {
        if (order != QLatin1String("Nome"))
            break;
        QVERIFY(cursor.findNearest({typed}));
        QCOMPARE(cursor.currentIndex(), truth.indexOf(cursor.value(QStringLiteral("Codigo")).toInt()));
    }

    // The cursor's own writes: new rows at both ends and inside, rows moved by an edit, rows deleted.
    const QStringList newNames{QString(), QStringLiteral("AAA"), QStringLiteral("zzz"), QStringLiteral("ÁLVARO 7"),
                               QStringLiteral("MARIA")};
    for (int i = 0; i < 10; ++i) {
        QVERIFY(cursor.moveTo((i * 97) % cursor.rowCount()));
        switch (i % 3) {
        case 0:
            QVERIFY(cursor.insert());
            QVERIFY(cursor.setValue(QStringLiteral("Nome"), newNames.at(i % newNames.size())));
            QVERIFY(cursor.setValue(QStringLiteral("Nascimento"), i % 2 ? QVariant() : QVariant(QDate(1930 + i, 5, 1))));
            QVERIFY(cursor.setValue(QStringLiteral("Cidade"), i % 2 ? QStringLiteral("AREAL") : QStringLiteral("Zona")));
            QVERIFY2(cursor.post(), qPrintable(cursor.lastError().text));
            break;
        case 1:
            QVERIFY(cursor.edit());
            QVERIFY(cursor.setValue(QStringLiteral("Nome"), newNames.at((i + 2) % newNames.size())));
            QVERIFY(cursor.setValue(QStringLiteral("Nascimento"), QDate(2001, 1, i)));
            QVERIFY(cursor.setValue(QStringLiteral("Cidade"), QString()));
            QVERIFY2(cursor.post(), qPrintable(cursor.lastError().text));
            break;
        default:
            QVERIFY2(cursor.deleteRecord(), qPrintable(cursor.lastError().text));
            break;
        }
        truth = walkCodes(db.database(), order);
        QVERIFY2(sameAsWalk(cursor, truth, &error), qPrintable(QStringLiteral("after write %1: %2").arg(i).arg(error)));
    }

    // Deleting the first row removes the first sample; the rows before the next one are still found.
    QVERIFY(cursor.first());
    QVERIFY(cursor.deleteRecord());
    truth = walkCodes(db.database(), order);
    QVERIFY2(sameAsWalk(cursor, truth, &error), qPrintable(error));
    QVERIFY(cursor.moveTo(5));
    QCOMPARE(cursor.value(QStringLiteral("Codigo")).toInt(), truth.at(5));

    // Another session's rows appear with a refresh, and the numbers follow.
    QVERIFY2(insertRows(db.database(), pessoas(), {pessoa(QStringLiteral("AAAA"), QStringLiteral("A"))}, &error),
             qPrintable(error));
    QVERIFY(cursor.refresh());
    truth = walkCodes(db.database(), order);
    QVERIFY2(sameAsWalk(cursor, truth, &error), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_TableCursorPositions)
#include "tst_tablecursor_positions.moc"
