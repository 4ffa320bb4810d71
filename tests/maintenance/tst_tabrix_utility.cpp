/*
 * Tests a table maintenance utility and a page-level recovery routine against real database files.
 * Each utility test calls init(), then verifyTable() for a result level and findings, then a
 * rebuild. The rebuild is descriptorCount(), then fillDescriptor() on a descriptor sized from
 * those counts, then rebuildTable(), and finally exit() on the same handle. SQLite tests fill
 * Medicos, copy the database file and damage bytes of chosen pages. They then compare what plain
 * SQLite still reads, what the rebuild keeps and where lost rows end up. RawFile gives the tests
 * their own short-lived connection to a file, apart from the ones the test database and the
 * utility hold.
 */
#include "support/DataTestSupport.h"
#include "data/Schema.h"
#include "data/SchemaNames.h"
#include "maintenance/PageRecovery.h"
#include "maintenance/TableUtility.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QUuid>
#include <QtTest>

using namespace Data;

namespace {

// A connection of the test's own to one database file, gone with the object.
class RawFile
{
public:
    // Names run raw-1, raw-2 and so on, so several RawFile objects can be open at once; a failed
    // open is not checked here and shows up as empty rows and invalid values.
    explicit RawFile(const QString &path)
        : m_name(QStringLiteral("raw-%1").arg(++s_count))
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        connection.setDatabaseName(path);
        connection.open();
    }
    // Queries on this connection must be destroyed first; the tests declare them after the RawFile
    // in the same scope, so they go before it.
    ~RawFile()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Passing false returns the registered connection without reopening it.
    QSqlDatabase connection() const { return QSqlDatabase::database(m_name, false); }

    // Every row by its key, with all its stored values.
    QMap<qint64, QVariantList> rows(const QString &table, const QString &key = QStringLiteral("rowid")) const
    {
        // The key is selected before *, so column 0 is the key and stored values start at column
        // 1; a failing query gives an empty map rather than an error.
        QMap<qint64, QVariantList> result;
        QSqlQuery query(connection());
        if (!query.exec(QStringLiteral("SELECT %1, * FROM \"%2\"").arg(key, table)))
            return result;
        while (query.next()) {
            QVariantList values;
            for (int i = 1; i < query.record().count(); ++i)
                values.append(query.value(i));
            result.insert(query.value(0).toLongLong(), values);
        }
        return result;
    }

    // First column of the first row, or an invalid QVariant when the query fails or returns no
    // row.
    QVariant value(const QString &sql) const
    {
        QSqlQuery query(connection());
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    }

private:
    // One counter shared by all instances, so no two live objects get the same connection name.
    static inline int s_count = 0;
    QString m_name;
};

QString databaseFile(const AliasSettings &settings)
{
    return QDir(settings.dataDirectory).filePath(QStringLiteral("Tervane.sqlite"));
}

// Rebuilds one table the way the maintenance window does.
DataError rebuild(TableUtility &utility, TableUtility::Handle handle, const QString &table)
{
    // The order is required: fillDescriptor() fills preallocated slots, so the field and index
    // lists must first be sized from descriptorCount().
    DescriptorCounts counts;
    if (DataError error = utility.descriptorCount(handle, table, &counts); error.isError())
        return error;
    TableDescriptor descriptor;
    descriptor.fields.resize(counts.fields);
    descriptor.indexes.resize(counts.indexes);
    if (DataError error = utility.fillDescriptor(handle, &descriptor, table); error.isError())
        return error;
    // The later checks read rows back from the tv_backup_, tv_keyviol_ and tv_problem_ tables that
    // follow each rebuild.
    return utility.rebuildTable(handle, table, QStringLiteral("Backup.Db"), QStringLiteral("KEYVIOL.DB"),
                                QStringLiteral("PROBLEM.DB"), descriptor);
}

// Fills Medicos with rows of a few hundred bytes and checkpoints the log, so that the database file
// alone holds them (the tests copy and damage that file).
void fillMedicos(TestDatabase &database, int rows)
{
    QString error;
    const TableDef &medicos = *Catalog::table(QStringLiteral("Medicos"));
    QSqlDatabase connection = database.database().connection();
    // All rows go in one transaction with one commit; a QVERIFY failure here returns only from
    // this helper, so callers check QTest::currentTestFailed() afterwards.
    QVERIFY(connection.transaction());
    for (int i = 0; i < rows; ++i) {
        // For i = 7, Nome is "MÉDICO 0007" and Endereco "RUA DA CONCEIÇÃO 7, SALA 7"; four-digit
        // padding keeps names in row order up to 9999.
        QVERIFY2(Schema::insertRow(database.database(), medicos,
                                   {{QStringLiteral("Nome"), QStringLiteral("MÉDICO %1").arg(i, 4, 10, QLatin1Char('0'))},
                                    {QStringLiteral("Numero"), QString::number(i)},
                                    {QStringLiteral("UF"), QStringLiteral("RJ")},
                                    {QStringLiteral("Endereco"), QStringLiteral("RUA DA CONCEIÇÃO %1, SALA %2").arg(i).arg(i % 97)},
                                    {QStringLiteral("Bairro"), QStringLiteral("CENTRO")},
                                    {QStringLiteral("Cidade"), QStringLiteral("NITERÓI")},
                                    {QStringLiteral("Email"), QStringLiteral("medico%1@consultorio.example.com.br").arg(i)},
                                    {QStringLiteral("Especialidade"), QStringLiteral("CLÍNICA GERAL E MEDICINA DE FAMÍLIA")}},
                                   &error),
                 qPrintable(error));
    }
    QVERIFY(connection.commit());
    QSqlQuery checkpoint(connection);
    // TRUNCATE copies the write-ahead log into the file and empties it; the first result column is
    // nonzero when the checkpoint could not finish, so 0 is required before the file is copied.
    QVERIFY(checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && checkpoint.next());
    QCOMPARE(checkpoint.value(0).toInt(), 0);
}

// The do/while wrapper makes the macro a single statement, and QVERIFY2 inside it returns from the
// calling test function.
#define VERIFY_DATA(call)                                                                         \
    do {                                                                                          \
        const DataError error_ = (call);                                                          \
        QVERIFY2(!error_.isError(), qPrintable(error_.text));                                     \
    } while (false)

} // namespace

class tst_TabrixUtility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void healthyTableKeepsItsRows_data() { DataTestSupport::addBackendRows(); }
    void healthyTableKeepsItsRows();
    void damagedPageLosesNoReadableRow_data();
    void damagedPageLosesNoReadableRow();
    void pagesDamagedAllOverAreReadWithinBounds_data();
    void pagesDamagedAllOverAreReadWithinBounds();
    void repeatedUniqueKeyMovesToKeyViolations();
    void countersNeverGoBack_data();
    void countersNeverGoBack();
    void stoppedWhenTheLayoutDiffers();
    void withoutAmcheckVerificationIsNotCompleted();
    void writerElsewhereStopsVerification();
};

void tst_TabrixUtility::healthyTableKeepsItsRows()
{
    TERVANE_TEST_DATABASE(database);
    const TableDef &table = *Catalog::table(QStringLiteral("produtos"));
    QString error;
    for (int i = 0; i < 50; ++i) {
        QVERIFY2(Schema::insertRow(database.database(), table,
                                   {{QStringLiteral("CodBarra"), QString::number(7890000 + i)},
                                    {QStringLiteral("Descricao"), QStringLiteral("DIPIRONA %1").arg(i)}},
                                   &error),
                 qPrintable(error));
    }
    QSqlQuery query(database.database().connection());
    // Deleting every third tv_id leaves gaps, so the rebuild is shown to keep ids as they were
    // rather than renumbering rows.
    TERVANE_VERIFY_SQL(query, exec(QStringLiteral("DELETE FROM \"produtos\" WHERE \"tv_id\" % 3 = 0")));
    const auto contents = [&] {
        QStringList rows;
        QSqlQuery read(database.database().connection());
        // Ordered by tv_id so the lists before and after the rebuild compare line by line.
        read.exec(QStringLiteral("SELECT \"tv_id\", \"codbarra\", \"descricao\" FROM \"produtos\" ORDER BY \"tv_id\""));
        while (read.next())
            rows.append(QStringLiteral("%1|%2|%3").arg(read.value(0).toString(), read.value(1).toString(), read.value(2).toString()));
        return rows;
    };
    const QStringList before = contents();

    TableUtility utility(database.settings());
    TableUtility::Handle handle = 0;
    VERIFY_DATA(utility.init(&handle));
    QList<int> phases;
    // Only the call reaching 100 percent is recorded, giving the sequence of finished phases.
    utility.setProgress([&phases](int percent, int phase) {
        if (percent == 100)
            phases.append(phase);
    });
    int level = -1;
    VERIFY_DATA(utility.verifyTable(handle, QStringLiteral("produtos"), &level));
    bool amcheck = true;
    // The amcheck extension is looked for only on PostgreSQL; on SQLite the full check is always
    // expected.
    if (database.isPostgres()) {
        QSqlQuery extension(database.database().connection());
        TERVANE_VERIFY_SQL(extension, exec(QStringLiteral("SELECT count(*) FROM pg_extension WHERE extname = 'amcheck'")));
        amcheck = extension.next() && extension.value(0).toInt() > 0;
    }
    if (!amcheck) {
        // A user who may not install amcheck is told the check could not be completed, not that all is well.
        QCOMPARE(level, int(TableUtility::NotCompleted));
    } else {
        QCOMPARE(level, int(TableUtility::NoErrors));
        QVERIFY2(utility.findings().isEmpty(), qPrintable(utility.findings().join(QLatin1Char('\n'))));
        QCOMPARE(phases, (QList<int>{TableUtility::Header, TableUtility::Indexes, TableUtility::Data}));
    }

    phases.clear();
    VERIFY_DATA(rebuild(utility, handle, QStringLiteral("produtos")));
    // A rebuild reports only the Rebuild phase, not the verification phases.
    QCOMPARE(phases, QList<int>{TableUtility::Rebuild});
    VERIFY_DATA(utility.exit(handle));
    QCOMPARE(contents(), before);
}

void tst_TabrixUtility::damagedPageLosesNoReadableRow_data()
{
    QTest::addColumn<QString>("damaged"); // the b-tree that gets a broken page
    QTest::addColumn<QString>("pageType"); // dbstat's kind of that page
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("rowsLost");   // rows that SQLite's own reads no longer reach
    QTest::addColumn<bool>("keepsAll");   // the rebuild still keeps every row
    QTest::addColumn<int>("rows");        // an interior page below the root needs a tree of three levels
    // A broken leaf loses the rows stored on it, so the rebuild cannot keep every row and the
    // verification asks for a manual check.
    QTest::newRow("leaf page of the table") << QStringLiteral("medicos") << QStringLiteral("leaf")
                                            << int(TableUtility::CheckManually) << true << false << 3000;
    // Its leaves are whole: read straight from the pages, no row is lost.
    QTest::newRow("interior page of the table") << QStringLiteral("medicos") << QStringLiteral("internal")
                                                << int(TableUtility::CheckManually) << true << true << 15000;
    // With only an index page broken the table pages are whole, so no row is lost and the table
    // counts as repairable.
    QTest::newRow("page of an index") << QStringLiteral("tv_medicos_inome") << QStringLiteral("leaf")
                                      << int(TableUtility::Repairable) << false << true << 3000;
}

void tst_TabrixUtility::damagedPageLosesNoReadableRow()
{
    QFETCH(QString, damaged);
    QFETCH(QString, pageType);
    QFETCH(int, level);
    QFETCH(bool, rowsLost);
    QFETCH(bool, keepsAll);
    QFETCH(int, rows);
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    fillMedicos(database, rows);
    // fillMedicos() reports its failures only by returning, so the test has to stop here itself.
    if (QTest::currentTestFailed())
        return;

    // The damage goes into a copy, as a user would first copy a file that misbehaves.
    AliasSettings copy = database.settings();
    // Only the data directory changes, so the utility opens the copy with otherwise identical
    // settings.
    copy.dataDirectory = QDir(database.home()).filePath(QStringLiteral("Copia"));
    QVERIFY(QDir().mkpath(copy.dataDirectory));
    QVERIFY(QFile::copy(databaseFile(database.settings()), databaseFile(copy)));

    QMap<qint64, QVariantList> original;
    qint64 page = 0;
    int pageSize = 0;
    QByteArray damagedPage;
    {
        const RawFile file(databaseFile(copy));
        original = file.rows(QStringLiteral("medicos"));
        pageSize = file.value(QStringLiteral("PRAGMA page_size")).toInt();
        // dbstat lists each page with its b-tree name and kind; path '/' is the root, left out so
        // the root stays whole; leaves take the sixth one (OFFSET 5), interior pages the first
        // below the root.
        page = file.value(QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND pagetype = '%2' "
                                         "AND path <> '/' ORDER BY pageno LIMIT 1 OFFSET %3")
                              .arg(damaged, pageType, pageType == QLatin1String("leaf") ? QStringLiteral("5")
                                                                                         : QStringLiteral("0")))
                   .toLongLong();
    }
    QCOMPARE(original.size(), rows);
    // Page 1 holds the file header and schema, so the damaged page must be a later one.
    QVERIFY(page > 1 && pageSize > 0);
    {
        QFile file(databaseFile(copy));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Pages are numbered from 1, so page N starts at (N − 1) × pageSize; page 5 with 4096-byte
        // pages starts at 16384.
        QVERIFY(file.seek((page - 1) * pageSize));
        QByteArray header = file.read(8);
        // Inverting the first eight bytes, the start of the b-tree page header, breaks the page's
        // type and counts while leaving its cells as they were.
        for (char &byte : header)
            byte = char(~byte);
        QVERIFY(file.seek((page - 1) * pageSize));
        QCOMPARE(file.write(header), qint64(8));
        QVERIFY(file.seek((page - 1) * pageSize));
        // The damaged page is saved to compare with the copy the rebuild keeps.
        damagedPage = file.read(pageSize);
    }
    // What can still be read, row by row, straight from the damaged file.
    QSet<qint64> readable;
    {
        const RawFile file(databaseFile(copy));
        QSqlQuery read(file.connection());
        // Each row is looked up by rowid on its own, so every row whose path avoids the damaged
        // page is still reached.
        read.prepare(QStringLiteral("SELECT * FROM \"medicos\" WHERE rowid = ?"));
        for (auto it = original.cbegin(); it != original.cend(); ++it) {
            read.addBindValue(it.key());
            if (read.exec() && read.next()) {
                QVariantList values;
                // SELECT * values line up with those from rows(), which skips its leading key
                // column.
                for (int i = 0; i < read.record().count(); ++i)
                    values.append(read.value(i));
                QCOMPARE(values, it.value());
                readable.insert(it.key());
            }
        }
    }
    // More than half remaining readable shows the damage stayed in one part of the tree.
    QVERIFY2(readable.size() > original.size() / 2, qPrintable(QString::number(readable.size())));
    QCOMPARE(readable.size() < original.size(), rowsLost);

    TableUtility utility(copy);
    TableUtility::Handle handle = 0;
    VERIFY_DATA(utility.init(&handle));
    int found = -1;
    VERIFY_DATA(utility.verifyTable(handle, QStringLiteral("Medicos"), &found));
    QVERIFY2(found == level, qPrintable(utility.findings().join(QLatin1Char('\n'))));
    VERIFY_DATA(rebuild(utility, handle, QStringLiteral("Medicos")));
    // After the rebuild, a second verification must find nothing at all.
    VERIFY_DATA(utility.verifyTable(handle, QStringLiteral("Medicos"), &found));
    QCOMPARE(found, int(TableUtility::NoErrors));
    VERIFY_DATA(utility.exit(handle));

    // Where the rebuild recovers every row, all original keys are expected; otherwise just the
    // rows SQLite could still read.
    const QSet<qint64> expected = keepsAll ? QSet<qint64>(original.keyBegin(), original.keyEnd()) : readable;
    const RawFile file(databaseFile(copy));
    const QMap<qint64, QVariantList> rebuilt = file.rows(QStringLiteral("medicos"));
    QCOMPARE(QSet<qint64>(rebuilt.keyBegin(), rebuilt.keyEnd()), expected);
    for (auto it = rebuilt.cbegin(); it != rebuilt.cend(); ++it)
        QCOMPARE(it.value(), original.value(it.key()));
    const QMap<qint64, QVariantList> backup = file.rows(QStringLiteral("tv_backup_medicos"), QStringLiteral("tv_rowid"));
    QCOMPARE(QSet<qint64>(backup.keyBegin(), backup.keyEnd()), expected);
    // Rows known only from the indexes are named in the problem table.
    const QMap<qint64, QVariantList> problems = file.rows(QStringLiteral("tv_problem_medicos"), QStringLiteral("tv_rowid"));
    for (auto it = original.cbegin(); it != original.cend(); ++it)
        QVERIFY(expected.contains(it.key()) != problems.contains(it.key()));
    // The database as it was before the rebuild is kept beside it, with the date in its name.
    const QStringList copies = QDir(copy.dataDirectory).entryList({QStringLiteral("Tervane-antes-da-manutencao-*.sqlite")});
    QCOMPARE(copies.size(), 1);
    QVERIFY2(utility.rebuildSummary().contains(copies.first()), qPrintable(utility.rebuildSummary()));
    {
        QFile kept(QDir(copy.dataDirectory).filePath(copies.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.seek((page - 1) * pageSize));
        // The kept file holds the damaged page byte for byte, so it was copied before the rebuild
        // changed anything.
        QCOMPARE(kept.read(pageSize), damagedPage);
    }
    // The rebuilt file must pass SQLite's full integrity check.
    QCOMPARE(file.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void tst_TabrixUtility::pagesDamagedAllOverAreReadWithinBounds_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("readable");  // still a SQLite file at all
    QTest::addColumn<int>("keptPercent"); // rows at least read back exactly
    QTest::newRow("random bytes in every third page") << QStringLiteral("random") << true << 40;
    QTest::newRow("page headers and cell pointers overwritten") << QStringLiteral("headers") << true << 40;
    // The installation data fill the file's first pages, so few of the table's pages lie in the kept half.
    QTest::newRow("file cut in half") << QStringLiteral("truncated") << true << 5;
    // Overwriting the file's start leaves nothing recognisable, so recovery must fail with an
    // error text.
    QTest::newRow("no SQLite file") << QStringLiteral("foreign") << false << 0;
}

// A damaged file is untrusted input: whatever its pages say, the walk ends, keeps what it reads
// exactly, and reads no page more than its bounds allow.
void tst_TabrixUtility::pagesDamagedAllOverAreReadWithinBounds()
{
    QFETCH(QString, damage);
    QFETCH(bool, readable);
    QFETCH(int, keptPercent);
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    fillMedicos(database, 3000);
    if (QTest::currentTestFailed())
        return;

    const QString copy = QDir(database.home()).filePath(QStringLiteral("copia.sqlite"));
    QVERIFY(QFile::copy(databaseFile(database.settings()), copy));
    PageRecovery::Table layout;
    QMap<qint64, QVariantList> original;
    int pageSize = 0;
    {
        const RawFile file(copy);
        original = file.rows(QStringLiteral("medicos"));
        pageSize = file.value(QStringLiteral("PRAGMA page_size")).toInt();
        // rootpage is where Medicos' own b-tree starts, which the recovery walks from.
        layout.root = file.value(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'medicos'")).toUInt();
        layout.columns = file.value(QStringLiteral("SELECT count(*) FROM pragma_table_info('medicos')")).toInt();
        const QVariant key = file.value(QStringLiteral("SELECT cid FROM pragma_table_info('medicos') "
                                                       "WHERE pk = 1 AND upper(type) = 'INTEGER'"));
        // An INTEGER PRIMARY KEY column is stored as the rowid itself, so its cid is passed on; -1
        // when the table has none.
        layout.rowidColumn = key.isValid() ? key.toInt() : -1;
        QSqlQuery roots(file.connection());
        // Roots of every other b-tree in the file are handed to the recovery along with Medicos'
        // own root.
        QVERIFY(roots.exec(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE rootpage > 0 AND name <> 'medicos'")));
        while (roots.next())
            layout.otherRoots.append(roots.value(0).toUInt());
    }
    QCOMPARE(original.size(), 3000);
    {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 pages = file.size() / pageSize;
        // A fixed seed makes the damage the same on every run.
        QRandomGenerator random(20261215);
        // Starting at page 2 leaves the file header and schema page untouched.
        for (qint64 page = 2; page <= pages; ++page) {
            if (damage == QLatin1String("random") && page % 3 == 0) {
                // bounded(pageSize − 64) keeps the offset below pageSize − 64, so the 64 noise
                // bytes stay inside the page.
                QVERIFY(file.seek((page - 1) * pageSize + random.bounded(pageSize - 64)));
                QByteArray noise(64, Qt::Uninitialized);
                // The 64 noise bytes are filled as 16 32-bit words.
                random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
                file.write(noise);
            } else if (damage == QLatin1String("headers") && page % 3 == 0) {
                // Starting one byte in, 31 bytes of 0xff cover most of the page header and the
                // start of the cell pointer array after it.
                QVERIFY(file.seek((page - 1) * pageSize + 1));
                file.write(QByteArray(31, char(0xff)));
            }
        }
        if (damage == QLatin1String("truncated"))
            QVERIFY(file.resize(pages / 2 * pageSize));
        if (damage == QLatin1String("foreign")) {
            QVERIFY(file.seek(0));
            file.write("Nome;Telefone\n");
        }
    }

    PageRecovery::Result result;
    QCOMPARE(PageRecovery::recover(copy, layout, &result, &error), readable);
    if (!readable) {
        QVERIFY(!error.isEmpty());
        return;
    }
    // Values as SQLite gives them back: an empty value is empty whatever its type.
    const auto same = [](const QVariantList &a, const QVariantList &b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a.at(i).isNull() != b.at(i).isNull() || (!a.at(i).isNull() && a.at(i).toString() != b.at(i).toString()))
                return false;
        }
        return true;
    };
    int exact = 0;
    for (const PageRecovery::Row &row : std::as_const(result.rows))
        exact += same(original.value(row.rowid), row.values) ? 1 : 0;
    // With keptPercent 40 and 3000 rows, at least 1200 rows must come back exactly.
    QVERIFY2(exact * 100 >= original.size() * keptPercent,
             qPrintable(QStringLiteral("%1 of %2 rows read back exactly").arg(exact).arg(original.size())));
    // Damaged pages may yield extra rows, but never more than twice the original count.
    QVERIFY(result.rows.size() <= 2 * original.size());
}

void tst_TabrixUtility::repeatedUniqueKeyMovesToKeyViolations()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    const TableDef &page = *Catalog::table(QStringLiteral("PRM001"));
    QSqlQuery query(database.database().connection());
    // Dropping the unique index lets three rows share Questionario 7.
    TERVANE_VERIFY_SQL(query, exec(QStringLiteral("DROP INDEX \"tv_prm001_iquestionario_u\"")));
    for (const char *symptom : {"TOSSE", "FEBRE", "DOR"}) {
        QVERIFY2(Schema::insertRow(database.database(), page,
                                   {{QStringLiteral("Questionario"), 7}, {QStringLiteral("Sintoma1"), QString::fromLatin1(symptom)}},
                                   &error),
                 qPrintable(error));
    }

    TableUtility utility(database.settings());
    TableUtility::Handle handle = 0;
    VERIFY_DATA(utility.init(&handle));
    int level = -1;
    VERIFY_DATA(utility.verifyTable(handle, QStringLiteral("PRM001"), &level));
    QCOMPARE(level, int(TableUtility::Repairable));
    // The missing index is the only finding, which makes the table repairable.
    QCOMPARE(utility.findings(), QStringList{QStringLiteral("Falta o índice tv_prm001_iquestionario_u.")});
    VERIFY_DATA(rebuild(utility, handle, QStringLiteral("PRM001")));
    VERIFY_DATA(utility.verifyTable(handle, QStringLiteral("PRM001"), &level));
    QCOMPARE(level, int(TableUtility::NoErrors));
    VERIFY_DATA(utility.exit(handle));

    const auto symptoms = [&](const QString &table) {
        QStringList found;
        QSqlQuery read(database.database().connection());
        read.exec(QStringLiteral("SELECT \"sintoma1\" FROM \"%1\" ORDER BY rowid").arg(table));
        while (read.next())
            found.append(read.value(0).toString());
        return found;
    };
    QCOMPARE(symptoms(QStringLiteral("prm001")), QStringList{QStringLiteral("TOSSE")});
    // The rebuild keeps the first row by rowid and moves the later duplicates, in order, to the
    // key violation table.
    QCOMPARE(symptoms(QStringLiteral("tv_keyviol_prm001")), (QStringList{QStringLiteral("FEBRE"), QStringLiteral("DOR")}));
}

void tst_TabrixUtility::countersNeverGoBack_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("key of its own (patients)") << QStringLiteral("Clientes") << QStringLiteral("CodCliente")
                                               << QStringLiteral("Cliente") << QVariant(QStringLiteral("ANA"));
    QTest::newRow("counter beside a hidden key (medicines)") << QStringLiteral("Medicamentos") << QStringLiteral("Aux")
                                                              << QStringLiteral("Controle") << QVariant(1);
}

void tst_TabrixUtility::countersNeverGoBack()
{
    QFETCH(QString, table);
    QFETCH(QString, counter);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    const TableDef &definition = *Catalog::table(table);
    QVariant assigned;
    // assigned receives the counter each insert gave, so after the loop it holds the third one.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(Schema::insertRow(database.database(), definition, {{field, value}}, &error, &assigned), qPrintable(error));
    const qint64 last = assigned.toLongLong();
    QSqlQuery query(database.database().connection());
    // Deletes the row with the highest counter; if counters were 1, 2 and 3, the next insert after
    // the rebuild must get 4, not 3 again.
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                      .arg(SchemaNames::quoted(SchemaNames::table(definition)), SchemaNames::quoted(SchemaNames::column(counter))));
    query.addBindValue(last);
    TERVANE_VERIFY_SQL(query, exec());

    TableUtility utility(database.settings());
    TableUtility::Handle handle = 0;
    VERIFY_DATA(utility.init(&handle));
    VERIFY_DATA(rebuild(utility, handle, table));
    VERIFY_DATA(utility.exit(handle));

    QVERIFY2(Schema::insertRow(database.database(), definition, {{field, value}}, &error, &assigned), qPrintable(error));
    QCOMPARE(assigned.toLongLong(), last + 1);
}

void tst_TabrixUtility::stoppedWhenTheLayoutDiffers()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    QSqlQuery query(database.database().connection());
    // An added column the catalog does not know makes the stored layout differ from the expected
    // one.
    TERVANE_VERIFY_SQL(query, exec(QStringLiteral("ALTER TABLE \"avisos\" ADD COLUMN \"extra\" TEXT")));
    TERVANE_VERIFY_SQL(query, exec(QStringLiteral("INSERT INTO \"avisos\" (\"avisos\", \"extra\") VALUES ('REUNIÃO', 'guardar')")));

    TableUtility utility(database.settings());
    TableUtility::Handle handle = 0;
    VERIFY_DATA(utility.init(&handle));
    int level = -1;
    VERIFY_DATA(utility.verifyTable(handle, QStringLiteral("avisos"), &level));
    QCOMPARE(level, int(TableUtility::CannotRebuild));
    // The rebuild must refuse instead of dropping the extra column.
    QVERIFY(rebuild(utility, handle, QStringLiteral("avisos")).isError());
    VERIFY_DATA(utility.exit(handle));
    TERVANE_VERIFY_SQL(query, exec(QStringLiteral("SELECT \"extra\" FROM \"avisos\"")));
    QVERIFY(query.next());
    // The extra column and its value survive the refused rebuild.
    QCOMPARE(query.value(0).toString(), QStringLiteral("guardar"));
}

void tst_TabrixUtility::withoutAmcheckVerificationIsNotCompleted()
{
    PostgresTestServer server;
    TERVANE_REQUIRE_POSTGRES(server);
    TestDatabase database(QStringLiteral("postgres"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    // A user who may read and write the tables but not install extensions.
    const QString role = QStringLiteral("tabrix_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
    QSqlQuery query(database.database().connection());
    TERVANE_VERIFY_SQL(query, exec(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER").arg(role)));
    // The guard runs on any exit, a failed check's early return included; DROP OWNED BY clears the
    // role's grants so DROP ROLE can succeed.
    const auto dropRole = qScopeGuard([&] {
        QSqlQuery cleanup(database.database().connection());
        cleanup.exec(QStringLiteral("DROP OWNED BY %1").arg(role));
        cleanup.exec(QStringLiteral("DROP ROLE %1").arg(role));
    });
    // Rights on tables and sequences let the role read and write data but not install extensions.
    TERVANE_VERIFY_SQL(query, exec(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(role)));
    TERVANE_VERIFY_SQL(query, exec(QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1").arg(role)));
    AliasSettings plain = database.settings();
    // Only the user changes, so the utility connects to the same database as that restricted role.
    plain.user = role;

    TableUtility utility(plain);
    TableUtility::Handle handle = 0;
    VERIFY_DATA(utility.init(&handle));
    int level = -1;
    VERIFY_DATA(utility.verifyTable(handle, QStringLiteral("produtos"), &level));
    QCOMPARE(level, int(TableUtility::NotCompleted));
    // The findings must name amcheck, so the user learns why the check was incomplete.
    QVERIFY(utility.findings().join(QLatin1Char(' ')).contains(QLatin1String("amcheck")));
    VERIFY_DATA(utility.exit(handle));
}

void tst_TabrixUtility::writerElsewhereStopsVerification()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    // A separate connection opened on the same file lets another writer hold the database while
    // the utility runs.
    const RawFile writer(databaseFile(database.settings()));
    QSqlQuery write(writer.connection());
    // BEGIN IMMEDIATE takes the write lock at once, before the insert and before the utility
    // connects.
    TERVANE_VERIFY_SQL(write, exec(QStringLiteral("BEGIN IMMEDIATE")));
    TERVANE_VERIFY_SQL(write, exec(QStringLiteral("INSERT INTO \"avisos\" (\"avisos\") VALUES ('EM ANDAMENTO')")));

    TableUtility utility(database.settings());
    TableUtility::Handle handle = 0;
    VERIFY_DATA(utility.init(&handle));
    int level = -1;
    // While the write lock is held, verification is refused with an error that mentions the lock
    // rather than a result level.
    const DataError refused = utility.verifyTable(handle, QStringLiteral("avisos"), &level);
    QVERIFY(refused.isError());
    QVERIFY2(refused.text.contains(QLatin1String("locked")), qPrintable(refused.text));
    TERVANE_VERIFY_SQL(write, exec(QStringLiteral("COMMIT")));
    // After COMMIT releases the lock, the same handle verifies normally.
    VERIFY_DATA(utility.verifyTable(handle, QStringLiteral("avisos"), &level));
    QCOMPARE(level, int(TableUtility::NoErrors));
    VERIFY_DATA(utility.exit(handle));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(tst_TabrixUtility)
#include "tst_tabrix_utility.moc"
