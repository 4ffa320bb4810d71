/*
 * Checks that a keyed lookup fetches named fields of one row from its key values. It also checks
 * that a missing row comes back as blanks with no error, that key text is compared only as a whole
 * value, and that missing tables, missing fields and mismatched keys are refused with an error.
 * Each test runs once for each row added by addBackendRows.
 */
#include "support/DataTestSupport.h"
#include "data/KeyLookup.h"
#include "data/TableCursor.h"

#include <QtTest>

using namespace Data;

// The row lookups that listings make for each of their rows.
class tst_KeyLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsRowsByTheirFields_data() { DataTestSupport::addBackendRows(); }
    void findsRowsByTheirFields();
    void refusesWhatIsNotThere_data() { DataTestSupport::addBackendRows(); }
    void refusesWhatIsNotThere();
};

namespace {

const QString Injection = QStringLiteral("1' OR '1'='1");

// Inserts one patient through the cursor and returns its generated CodCliente, or -1 if any step
// fails; the chain of || stops at the first failing step, so a failed insert never reaches post().
int addPatient(TableCursor &patients, const QString &name, const QString &phone)
{
    if (!patients.insert() || !patients.setValue(QStringLiteral("Cliente"), name)
        || !patients.setValue(QStringLiteral("Tel1"), phone) || !patients.post())
        return -1;
    return patients.value(QStringLiteral("CodCliente")).toInt();
}

} // namespace

void tst_KeyLookup::findsRowsByTheirFields()
{
    TERVANE_TEST_DATABASE(db);
    TableCursor patients(db.database(), QStringLiteral("Clientes"));
    QVERIFY(patients.open());
    const int ana = addPatient(patients, QStringLiteral("ANA LÚCIA"), QStringLiteral("2134567890"));
    const int bruno = addPatient(patients, QStringLiteral("BRUNO"), Injection);
    QVERIFY(ana > 0 && bruno > 0);

    // The table is given as lowercase 'clientes.db' and a field as 'tel1', while the value is
    // later read as 'TEL1', so the lookup must match table and field names whatever their case and
    // with a .db suffix.
    KeyLookup byCode(db.database(), QStringLiteral("clientes.db"), {QStringLiteral("CodCliente")},
                     {QStringLiteral("Cliente"), QStringLiteral("tel1"), QStringLiteral("Nascimento")});
    QVERIFY2(byCode.find({bruno}), qPrintable(byCode.lastError()));
    QCOMPARE(byCode.value(QStringLiteral("Cliente")).toString(), QStringLiteral("BRUNO"));
    QCOMPARE(byCode.value(QStringLiteral("TEL1")).toString(), Injection);
    // Nascimento was never set on either patient, so it comes back as a null date.
    QVERIFY(byCode.value(QStringLiteral("Nascimento")).toDate().isNull());
    QVERIFY(byCode.find({ana}));
    QCOMPARE(byCode.value(QStringLiteral("Cliente")).toString(), QStringLiteral("ANA LÚCIA"));

    // Absent rows leave blank values, without an error.
    QVERIFY(!byCode.find({ana + bruno + 100}));
    // The key ana + bruno + 100 is above both codes, so no row matches; for example, with codes 1
    // and 2 the key is 103.
    QVERIFY(byCode.lastError().isEmpty());
    QCOMPARE(byCode.value(QStringLiteral("Cliente")).toString(), QString());

    // A text that looks like SQL is only a value.
    KeyLookup byPhone(db.database(), QStringLiteral("Clientes"), {QStringLiteral("Tel1")}, {QStringLiteral("CodCliente")});
    QVERIFY(byPhone.find({Injection}));
    QCOMPARE(byPhone.value(QStringLiteral("CodCliente")).toInt(), bruno);
    // Only the whole text matches: the key "1" finds nothing, although the stored text begins with
    // 1.
    QVERIFY(!byPhone.find({QStringLiteral("1")}));
}

void tst_KeyLookup::refusesWhatIsNotThere()
{
    TERVANE_TEST_DATABASE(db);
    KeyLookup noTable(db.database(), QStringLiteral("Inexistente"), {QStringLiteral("Codigo")}, {});
    QVERIFY(!noTable.find({1}));
    QVERIFY(noTable.lastError().contains(QStringLiteral("Inexistente")));

    KeyLookup noField(db.database(), QStringLiteral("Clientes"), {QStringLiteral("CodCliente")}, {QStringLiteral("Apelido")});
    QVERIFY(!noField.find({1}));
    QVERIFY(noField.lastError().contains(QStringLiteral("Apelido")));

    KeyLookup wrongKey(db.database(), QStringLiteral("Clientes"), {QStringLiteral("CodCliente")}, {QStringLiteral("Cliente")});
    // Two values for a one-field key, and then a text for an integer key, are both refused with an
    // error; this differs from the silent blank result for an absent row.
    QVERIFY(!wrongKey.find({1, 2}));
    QVERIFY(!wrongKey.lastError().isEmpty());
    QVERIFY(!wrongKey.find({QStringLiteral("doze")}));
    QVERIFY(!wrongKey.lastError().isEmpty());
}

QTEST_GUILESS_MAIN(tst_KeyLookup)
#include "tst_keylookup.moc"
