/*
 * Builds the measured operations for a patient and purchase data set, each with two sides that
 * should give the same answer: `project` goes through TableCursor or PurchaseSchedule, and `raw`
 * runs hand-written SQL. Each side takes a repetition index and returns a Sample with its time in
 * milliseconds and an answer string, so the two can be compared. Prepared statements and
 * long-lived cursors are made when an Operation is built and held by shared_ptr in the lambdas, so
 * they last across repetitions. nextPrior also keeps its walk number and raw place between calls,
 * so its repetitions must come in increasing order. Lambdas that capture `database` by reference
 * need it to outlive the returned operations.
 */
#include "Operations.h"

#include "DataSet.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "Generator.h"
#include "ProductBench.h"
#include "data/PurchaseSchedule.h"
#include "data/Query.h"
#include "data/SchemaNames.h"
#include "SyntheticData.h"
#include "data/TableCursor.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

using namespace Data;

namespace {

constexpr int ScreenRows = 25; // rows a grid shows at once
constexpr int StepsPerWalk = 100; // next/prior steps from one starting place
// Number of consecutive days, from SyntheticPurchases::typicalDay(), that nextPurchaseDay cycles
// through: repetition 31 asks for the day after typicalDay, since 31 % 30 = 1.
constexpr int DaysOfPurchases = 30;

// Cursor field names and SQL columns are listed in the same order, so column 0 is the patient code
// on both sides, and nextPrior can append tv_k_cliente as column 8. The two lists must change
// together.
const QStringList PatientGrid{"CodCliente", "Tel1", "Tel2", "Cliente", "Endereco", "Numero", "Complemento", "Bairro"};
const QString PatientGridColumns = QStringLiteral("codcliente, tel1, tel2, cliente, endereco, numero, complemento, bairro");
// Purchase grid in the same order as PurchaseGridColumns: the raw detail side reads columns 1 to 9
// by position, and the cursor side reads these names.
const QStringList PurchaseGrid{"ControleCRM", "DataCompra", "CodMedicamento", "Descricao", "Und",
                               "Qtde", "Posologia", "Numdias", "ProxCompra", "HoraCompra"};
const QString PurchaseGridColumns = QStringLiteral(
    "controlecrm, datacompra, codmedicamento, descricao, und, qtde, posologia, numdias, proxcompra, horacompra");

// A sample that carries only an error; its time and answer keep their defaults.
Sample failed(const QString &error)
{
    Sample sample;
    sample.error = error;
    return sample;
}

// Renders a code as an integer string, so both sides' answers compare equal whether the driver
// returns a number or digits as text. A null or non-numeric value gives "0".
QString number(const QVariant &value)
{
    return QString::number(value.toLongLong());
}

// PostgreSQL's indexes keep rows without a value first, as SQLite's do; a hand-written order must say
// so there (%N ascending, %L descending) or the server sorts instead of reading the index.
QString withNullPlacement(const Database &database, QString sql)
{
    const bool postgres = database.backend() == AliasSettings::Backend::Postgres;
    // For example, "ORDER BY tv_k_cliente%N, codcliente" becomes "ORDER BY tv_k_cliente NULLS
    // FIRST, codcliente" on PostgreSQL and "ORDER BY tv_k_cliente, codcliente" elsewhere.
    sql.replace(QStringLiteral("%N"), postgres ? QStringLiteral(" NULLS FIRST") : QString());
    sql.replace(QStringLiteral("%L"), postgres ? QStringLiteral(" NULLS LAST") : QString());
    return sql;
}

// A hand-written statement, prepared once and read forward only.
class RawStatement
{
public:
    // Prepares once, in the constructor. A failed prepare is only recorded: every later exec
    // returns false, and error() reports the SQL text with the driver's message.
    RawStatement(Database &database, const QString &sql)
        : m_sql(withNullPlacement(database, sql))
        , m_query(database.connection())
    {
        m_query.setForwardOnly(true);
        m_prepared = m_query.prepare(m_sql);
    }

    // Binds by position, so the list must match the statement's ? placeholders in number and
    // order. A statement whose prepare failed returns false without binding.
    bool exec(const QVariantList &binds = {})
    {
        if (!m_prepared)
            return false;
        for (qsizetype i = 0; i < binds.size(); ++i)
            m_query.bindValue(int(i), binds.at(i));
        return m_query.exec();
    }
    bool next() { return m_query.next(); }
    QVariant value(int column) const { return m_query.value(column); }
    // Releases the current result so the same prepared statement can run again on the next
    // repetition. Every caller finishes after reading.
    void finish() { m_query.finish(); }
    QString error() const { return m_sql + QStringLiteral(": ") + m_query.lastError().text(); }

private:
    QString m_sql;
    QSqlQuery m_query;
    bool m_prepared = false;
};

// What the search window shows of the current row; the answer is its patient code.
QString readCurrentPatient(const TableCursor &cursor)
{
    QVariant code;
    for (const QString &field : PatientGrid) {
        const QVariant value = cursor.value(field);
        if (field == QLatin1String("CodCliente"))
            code = value;
    }
    if (cursor.isEmpty())
        return QStringLiteral("empty");
    return number(code);
}

// Inputs drawn from the data set itself: names, telephones and codes of patients spread over it.
struct Inputs
{
    QStringList names;
    QStringList phones;
    QList<qint64> codes;
    QStringList typedPrefixes; // names typed key by key
};

// Draws `count` random patient codes in 1..patients from a fixed seed, so each run on the same
// data set gets the same inputs. A code with no row is skipped, so the lists can be shorter than
// `count`, but names, phones and codes stay aligned by index. If `patients` is 0 or less, the
// modulus becomes 1 and every draw is code 1.
Inputs drawInputs(Database &database, qint64 patients, int count)
{
    Inputs inputs;
    Random random(Generator::Seed ^ 0xB0A7ULL);
    RawStatement row(database, QStringLiteral("SELECT cliente, tel1 FROM clientes WHERE codcliente = ?"));
    for (int i = 0; i < count; ++i) {
        const qint64 code = 1 + qint64(random.next() % quint64(qMax<qint64>(1, patients)));
        if (!row.exec({code}) || !row.next())
            continue;
        inputs.names.append(row.value(0).toString());
        inputs.phones.append(row.value(1).toString());
        inputs.codes.append(code);
        row.finish();
    }
    // Typed prefixes come from the first 20 names, up to 12 characters each: the name "MARIA"
    // gives M, MA, MAR, MARI and MARIA.
    for (const QString &name : inputs.names.mid(0, 20)) {
        for (int length = 1; length <= qMin(12, int(name.size())); ++length)
            inputs.typedPrefixes.append(name.left(length));
    }
    return inputs;
}

// Opening the search window ordered by name: its row count and first screen. The project side
// builds and opens a new cursor on every repetition, inside the timer, so construction and opening
// are measured. The raw side runs COUNT(*) and then the first 25 rows. Both answers have the form
// "rows:code,code,…".
Operation openFirstScreen(Database &database, int repetitions)
{
    auto count = std::make_shared<RawStatement>(database, QStringLiteral("SELECT COUNT(*) FROM clientes"));
    auto screen = std::make_shared<RawStatement>(
        database, QStringLiteral("SELECT %1 FROM clientes ORDER BY tv_k_cliente%N, codcliente LIMIT %2")
                      .arg(PatientGridColumns)
                      .arg(ScreenRows));
    Operation operation;
    operation.name = QStringLiteral("open_name_order_first_screen");
    operation.repetitions = repetitions;
    operation.project = [&database](int) {
        std::unique_ptr<TableCursor> cursor;
        QStringList codes;
        bool ok = false;
        int rows = 0;
        Sample sample;
        sample.ms = elapsedMs([&] {
            cursor = std::make_unique<TableCursor>(database, QStringLiteral("Clientes"));
            ok = cursor->setFieldsRead(PatientGrid.join(u';')) && cursor->setOrderByFields(QStringLiteral("Cliente"))
                 && cursor->open();
            // The screen holds min(rowCount, 25) rows, so a table with 10 patients gives 10 codes.
            rows = cursor->rowCount();
            for (int i = 0; ok && i < qMin(rows, ScreenRows); ++i)
                codes.append(number(cursor->valuesAt(i, PatientGrid).value(0)));
        });
        if (!ok)
            return failed(cursor->lastError().text);
        sample.answer = QString::number(rows) + u':' + codes.join(u',');
        return sample;
    };
    operation.raw = [count, screen](int) {
        QStringList codes;
        qint64 rows = 0;
        bool ok = true;
        Sample sample;
        sample.ms = elapsedMs([&] {
            // The count is read even if exec failed; `ok` then stops the screen query and makes
            // the sample fail.
            ok = count->exec() && count->next();
            rows = count->value(0).toLongLong();
            count->finish();
            ok = ok && screen->exec();
            while (ok && screen->next())
                codes.append(number(screen->value(0)));
            screen->finish();
        });
        // Both statements' errors are joined, because `ok` does not tell which of the two failed.
        if (!ok)
            return failed(count->error() + screen->error());
        sample.answer = QString::number(rows) + u':' + codes.join(u',');
        return sample;
    };
    return operation;
}

// One cursor kept open across repetitions, as a window keeps its table object.
// fieldsRead: the fields its rows bring (empty: all).
std::shared_ptr<TableCursor> openCursor(Database &database, const QString &table, const QString &orderFields,
                                        QString *error, const QString &fieldsRead = QString())
{
    auto cursor = std::make_shared<TableCursor>(database, table);
    // Fields, then the order (only when one is given), then open. On the first failure the
    // cursor's error goes to `*error` and nullptr is returned; callers keep the null and the
    // message and fail every repetition. `error` must not be null.
    if (!cursor->setFieldsRead(fieldsRead) || (!orderFields.isEmpty() && !cursor->setOrderByFields(orderFields))
        || !cursor->open()) {
        *error = cursor->lastError().text;
        return nullptr;
    }
    return cursor;
}

// The patient cursor as the search window keeps it: its rows bring the grid's fields.
std::shared_ptr<TableCursor> searchCursor(Database &database, const QString &orderFields, QString *error)
{
    // The grid fields are joined with ';', for example "CodCliente;Tel1;Tel2;…".
    return openCursor(database, QStringLiteral("Clientes"), orderFields, error, PatientGrid.join(u';'));
}

// The screen of patients from the first name at or after a folded prefix.
std::shared_ptr<RawStatement> nearestScreen(Database &database)
{
    return std::make_shared<RawStatement>(
        database, QStringLiteral("SELECT %1 FROM clientes WHERE tv_k_cliente >= ? "
                                 "ORDER BY tv_k_cliente%N, codcliente LIMIT %2")
                      .arg(PatientGridColumns)
                      .arg(ScreenRows));
}

// One keystroke in the name search. The project side calls findNearest and reads the current row.
// The raw side fetches the full 25-row screen from the folded prefix but answers with its first
// code, so both sides answer the patient code at or after the prefix.
Operation findNearestTyped(Database &database, const Inputs &inputs, int repetitions)
{
    auto nearest = nearestScreen(database);
    QString error;
    std::shared_ptr<TableCursor> cursor = searchCursor(database, QStringLiteral("Cliente"), &error);
    // Copied, not referenced: `inputs` is a local of Operations::all that ends before the lambdas
    // run. Prefixes are used in a cycle, so with 120 prefixes, repetition 250 types prefixes[10].
    const QStringList prefixes = inputs.typedPrefixes;

    Operation operation;
    operation.name = QStringLiteral("find_nearest_name_keystroke");
    operation.repetitions = repetitions;
    // `error` holds the message from searchCursor. It is used only when the cursor could not be
    // opened.
    operation.project = [cursor, prefixes, error](int repetition) {
        if (!cursor)
            return failed(error);
        const QString typed = prefixes.at(repetition % prefixes.size());
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            ok = cursor->findNearest({typed});
            sample.answer = readCurrentPatient(*cursor);
        });
        return ok ? sample : failed(cursor->lastError().text);
    };
    operation.raw = [nearest, prefixes](int repetition) {
        const QString typed = prefixes.at(repetition % prefixes.size());
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            ok = nearest->exec({TextFold::fold(typed)});
            bool first = true;
            while (ok && nearest->next()) {
                if (first)
                    sample.answer = number(nearest->value(0));
                first = false;
            }
            nearest->finish();
        });
        return ok ? sample : failed(nearest->error());
    };
    return operation;
}

// Exact lookup by phone. The raw side filters on the folded key column and on tel1 itself, and
// with LIMIT 1 in the key order it takes the first match, as the cursor's findKey lands on it.
// Either side answers "not found" when there is no row.
Operation findKeyByPhone(Database &database, const Inputs &inputs, int repetitions)
{
    auto exact = std::make_shared<RawStatement>(
        database, QStringLiteral("SELECT %1 FROM clientes WHERE tv_k_tel1 = ? AND tel1 = ? "
                                 "ORDER BY tv_k_tel1%N, codcliente LIMIT 1")
                      .arg(PatientGridColumns));
    QString error;
    std::shared_ptr<TableCursor> cursor = searchCursor(database, QStringLiteral("Tel1"), &error);
    const QStringList phones = inputs.phones;

    Operation operation;
    operation.name = QStringLiteral("find_key_phone");
    operation.repetitions = repetitions;
    operation.project = [cursor, phones, error](int repetition) {
        if (!cursor)
            return failed(error);
        const QString phone = phones.at(repetition % phones.size());
        bool found = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            found = cursor->findKey({phone});
            sample.answer = found ? readCurrentPatient(*cursor) : QStringLiteral("not found");
        });
        // A missing phone is a valid answer. The sample fails only when the cursor also reports an
        // error.
        if (!found && cursor->lastError().isError())
            return failed(cursor->lastError().text);
        return sample;
    };
    operation.raw = [exact, phones](int repetition) {
        const QString phone = phones.at(repetition % phones.size());
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            ok = exact->exec({TextFold::fold(phone), phone});
            // When exec fails, the answer is briefly "not found", but the failed sample below
            // replaces it.
            sample.answer = ok && exact->next() ? number(exact->value(0)) : QStringLiteral("not found");
            exact->finish();
        });
        return ok ? sample : failed(exact->error());
    };
    return operation;
}

// Walks of StepsPerWalk steps from places spread over the name order, forward and backward in
// turn, so that the walks cross the borders of the windows of rows the cursor reads.
Operation nextPrior(Database &database, const Inputs &inputs, int repetitions)
{
    // The raw side's current row as its (folded name, code) pair; after and before step past
    // exactly this pair.
    struct RawPlace
    {
        QVariant fold;
        QVariant code;
    };
    // tv_k_cliente is appended as column 8, after the eight grid columns, so `read` can save the
    // key of the row it lands on.
    const QString columns = PatientGridColumns + QStringLiteral(", tv_k_cliente");
    auto start = std::make_shared<RawStatement>(
        database, QStringLiteral("SELECT %1 FROM clientes WHERE tv_k_cliente >= ? "
                                 "ORDER BY tv_k_cliente%N, codcliente LIMIT 1")
                      .arg(columns));
    // Keyset steps: the row-value comparison picks the single row just after the pair in the
    // (tv_k_cliente, codcliente) order. `before` mirrors it with both keys descending.
    auto after = std::make_shared<RawStatement>(
        database, QStringLiteral("SELECT %1 FROM clientes WHERE (tv_k_cliente, codcliente) > (?, ?) "
                                 "ORDER BY tv_k_cliente%N, codcliente LIMIT 1")
                      .arg(columns));
    auto before = std::make_shared<RawStatement>(
        database, QStringLiteral("SELECT %1 FROM clientes WHERE (tv_k_cliente, codcliente) < (?, ?) "
                                 "ORDER BY tv_k_cliente DESC%L, codcliente DESC LIMIT 1")
                      .arg(columns));
    auto place = std::make_shared<RawPlace>();
    // The walk each side is on; a new walk starts at its own place.
    auto cursorWalk = std::make_shared<int>(-1);
    auto rawWalk = std::make_shared<int>(-1);
    QString error;
    std::shared_ptr<TableCursor> cursor = searchCursor(database, QStringLiteral("Cliente"), &error);
    const QStringList names = inputs.names;
    // Walk w is repetition / 100. Even walks step forward and odd walks step backward: repetitions
    // 0–99 go forward, 100–199 backward, 200–299 forward again. Walk w starts at names[w %
    // names.size()], so repetition 250 starts from names[2].
    const auto forward = [](int repetition) { return (repetition / StepsPerWalk) % 2 == 0; };
    const auto startName = [names](int repetition) { return names.at((repetition / StepsPerWalk) % names.size()); };

    Operation operation;
    operation.name = QStringLiteral("next_prior_name_order");
    operation.repetitions = repetitions;
    operation.project = [cursor, error, forward, startName, cursorWalk](int repetition) {
        if (!cursor)
            return failed(error);
        // std::exchange stores the new walk number and returns the old one. They differ on the
        // first repetition of each walk (the counter starts at -1), and only then is the cursor
        // placed by findNearest. This happens outside the timer, so only the single step is
        // measured.
        if (std::exchange(*cursorWalk, repetition / StepsPerWalk) != repetition / StepsPerWalk
            && !cursor->findNearest({startName(repetition)}))
            return failed(cursor->lastError().text);
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            ok = forward(repetition) ? cursor->next() : cursor->prior();
            sample.answer = readCurrentPatient(*cursor);
        });
        // At either end of the order the project answer becomes "end", matching what the raw
        // side's `read` answers when its step returns no row.
        if ((forward(repetition) && cursor->eof()) || (!forward(repetition) && cursor->bof()))
            sample.answer = QStringLiteral("end");
        return ok ? sample : failed(cursor->lastError().text);
    };
    operation.raw = [start, after, before, place, forward, startName, rawWalk](int repetition) {
        // The place moves only when a row came back. At the end of the order it stays on the last
        // row, and later steps keep answering "end".
        const auto read = [place](RawStatement &statement, QString *answer) {
            if (statement.next()) {
                *answer = number(statement.value(0));
                place->fold = statement.value(8);
                place->code = statement.value(0);
            } else {
                *answer = QStringLiteral("end");
            }
            statement.finish();
        };
        QString ignored;
        // Placing at the start of a new walk is not timed, and its answer is discarded. The first
        // measured step then moves one row from the start row, as the cursor does.
        if (std::exchange(*rawWalk, repetition / StepsPerWalk) != repetition / StepsPerWalk) {
            if (!start->exec({TextFold::fold(startName(repetition))}))
                return failed(start->error());
            read(*start, &ignored);
        }
        RawStatement &step = forward(repetition) ? *after : *before;
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            ok = step.exec({place->fold, place->code});
            if (ok)
                read(step, &sample.answer);
        });
        return ok ? sample : failed(step.error());
    };
    return operation;
}

// Only recordCount is timed. The project side opens a fresh cursor with all fields and no order on
// every repetition, but outside the timer.
Operation recordCount(Database &database, int repetitions)
{
    auto count = std::make_shared<RawStatement>(database, QStringLiteral("SELECT COUNT(*) FROM clientes"));
    Operation operation;
    operation.name = QStringLiteral("record_count");
    operation.repetitions = repetitions;
    operation.project = [&database](int) {
        QString error;
        const std::shared_ptr<TableCursor> cursor = openCursor(database, QStringLiteral("Clientes"), QString(), &error);
        if (!cursor)
            return failed(error);
        int rows = 0;
        Sample sample;
        sample.ms = elapsedMs([&] { rows = cursor->recordCount(); });
        sample.answer = QString::number(rows);
        return sample;
    };
    operation.raw = [count](int) {
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            ok = count->exec() && count->next();
            sample.answer = number(count->value(0));
            count->finish();
        });
        return ok ? sample : failed(count->error());
    };
    return operation;
}

// The next-purchase list of one day: the purchases due that day in patient order, each with the
// patient's name and telephones, and how many there are. screenOnly: just what the grid shows first.
Operation nextPurchaseDay(Database &database, bool screenOnly, int repetitions)
{
    // The LIMIT goes inside the subquery, so a first screen joins only its 25 due rows to the
    // patients.
    const QString limit = screenOnly ? QStringLiteral(" LIMIT %1").arg(ScreenRows) : QString();
    auto count = std::make_shared<RawStatement>(database, QStringLiteral("SELECT COUNT(*) FROM crm WHERE proxcompra = ?"));
    // The day's rows are put in order before the patients are joined, so that a first screen
    // looks up only its own patients.
    auto list = std::make_shared<RawStatement>(
        database, QStringLiteral("SELECT c.controlecrm, c.codcliente, cl.cliente, cl.tel1, cl.tel2, c.codmedicamento, "
                                 "c.descricao, c.und, c.qtde, c.posologia, c.numdias, c.datacompra, c.horacompra "
                                 "FROM (SELECT * FROM crm WHERE proxcompra = ? ORDER BY codcliente, controlecrm%1) c "
                                 "LEFT JOIN clientes cl ON cl.codcliente = CAST(c.codcliente AS INTEGER) "
                                 "ORDER BY c.codcliente, c.controlecrm")
                      .arg(limit));
    const auto day = [](int repetition) { return SyntheticPurchases::typicalDay().addDays(repetition % DaysOfPurchases); };

    Operation operation;
    operation.name = screenOnly ? QStringLiteral("next_purchase_day_first_screen") : QStringLiteral("next_purchase_day_all");
    operation.repetitions = repetitions;
    // The hand-written SQL's answer, and false when it failed.
    const auto readRaw = [&database, count, list, day, screenOnly](int repetition, QString *answer) {
        // The day is converted by the dialect into the form dates are stored in, so the bound
        // value compares with proxcompra the way the data layer's own queries do.
        const QVariant stored = database.dialect().toStorage(FieldType::Date, day(repetition));
        QStringList rows;
        qint64 total = 0;
        bool ok = true;
        // Only the first-screen variant needs a separate count. For the whole day, the total is
        // the number of rows returned.
        if (screenOnly) {
            ok = count->exec({stored}) && count->next();
            total = count->value(0).toLongLong();
            count->finish();
        }
        ok = ok && list->exec({stored});
        while (ok && list->next()) {
            // Columns 3 to 12 are read and discarded, so the raw side pays for fetching everything
            // the window shows, while its answer keeps only control number and name.
            for (int column = 3; column <= 12; ++column)
                list->value(column);
            rows.append(number(list->value(0)) + u'/' + list->value(2).toString());
        }
        list->finish();
        *answer = QString::number(screenOnly ? total : rows.size()) + u':' + rows.join(u',');
        return ok;
    };
    operation.project = [&database, day, screenOnly, readRaw](int repetition) {
        // A day's rows lie spread over both tables: the first read of them waits for the disk, whichever
        // side reads first. They are read once beforehand, so that both sides are measured on the same footing.
        QString failure;
        if (!readRaw(repetition, &failure))
            return failed(QStringLiteral("raw SQL failed before the measurement"));
        // `failure` was only a buffer for the warm-up answer. It is emptied so that from here it
        // carries only PurchaseSchedule's errors.
        failure.clear();
        QStringList rows;
        int total = 0;
        Sample sample;
        sample.ms = elapsedMs([&] {
            // The window's path: the day's count, and its rows with the patients joined in one statement.
            PurchaseSchedule::DueRows purchases;
            // countDueOn reports failure only through `failure`, so the string is checked before
            // dueOn runs. dueOn gets 25 for the first screen and 0 otherwise.
            if (screenOnly)
                total = PurchaseSchedule::countDueOn(database, day(repetition), &failure);
            if (!failure.isEmpty()
                || !PurchaseSchedule::dueOn(database, day(repetition), &purchases, &failure, screenOnly ? ScreenRows : 0))
                return;
            if (!screenOnly)
                total = int(purchases.size());
            for (qsizetype row = 0; row < purchases.size(); ++row)
                rows.append(number(purchases.value(row, QStringLiteral("ControleCRM"))) + u'/'
                            + purchases.value(row, QStringLiteral("Cliente")).toString());
        });
        if (!failure.isEmpty())
            return failed(failure);
        sample.answer = QString::number(total) + u':' + rows.join(u',');
        return sample;
    };
    operation.raw = [count, list, readRaw](int repetition) {
        bool ok = true;
        Sample sample;
        sample.ms = elapsedMs([&] { ok = readRaw(repetition, &sample.answer); });
        if (!ok)
            return failed(count->error() + list->error());
        return sample;
    };
    return operation;
}

// The purchase window's cursor: the purchases of the current patient, linked to the patient cursor.
Operation detailOfOnePatient(Database &database, const Inputs &inputs, int repetitions)
{
    auto purchases = std::make_shared<RawStatement>(
        database, QStringLiteral("SELECT %1 FROM crm WHERE codcliente = ? ORDER BY codcliente, controlecrm")
                      .arg(PurchaseGridColumns));
    QString error;
    // The master cursor is opened once with all fields and no order. Each repetition positions it
    // with findKey, outside the timer.
    std::shared_ptr<TableCursor> master = openCursor(database, QStringLiteral("Clientes"), QString(), &error);
    const QList<qint64> codes = inputs.codes;

    Operation operation;
    operation.name = QStringLiteral("detail_cursor_one_patient");
    operation.repetitions = repetitions;
    operation.project = [&database, master, codes, error](int repetition) {
        if (!master)
            return failed(error);
        // The code is passed as int to findKey. The raw side binds the qint64 code from the same
        // list, so both use the same patient.
        if (!master->findKey({int(codes.at(repetition % codes.size()))}))
            return failed(QStringLiteral("patient not found: ") + master->lastError().text);
        std::unique_ptr<TableCursor> detail;
        QStringList ids;
        int rows = 0;
        bool ok = false;
        Sample sample;
        // Timed: creating the detail cursor, choosing iCodCliente, linking it to the master's
        // CodCliente, opening, counting, and walking every row while reading all grid fields.
        sample.ms = elapsedMs([&] {
            detail = std::make_unique<TableCursor>(database, QStringLiteral("crm"));
            ok = detail->setIndexName(QStringLiteral("iCodCliente"))
                 && detail->setMasterLink(master.get(), QStringLiteral("CodCliente"), QStringLiteral("CodCliente"))
                 && detail->open();
            rows = detail->recordCount();
            // `guard` allows at most rows + 1 passes, so a cursor that never reports eof still
            // ends the loop.
            for (int guard = 0; ok && !detail->isEmpty() && !detail->eof() && guard <= rows; ++guard) {
                for (const QString &field : PurchaseGrid)
                    detail->value(field);
                ids.append(number(detail->value(QStringLiteral("ControleCRM"))));
                ok = detail->next();
            }
        });
        if (!ok)
            return failed(detail->lastError().text);
        sample.answer = QString::number(rows) + u':' + ids.join(u',');
        return sample;
    };
    operation.raw = [purchases, codes](int repetition) {
        QStringList ids;
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            ok = purchases->exec({codes.at(repetition % codes.size())});
            while (ok && purchases->next()) {
                // Columns 1 to 9 are read and discarded to match the cursor side's reads of every
                // grid field. Only the control number goes into the answer.
                for (int column = 1; column < 10; ++column)
                    purchases->value(column);
                ids.append(number(purchases->value(0)));
            }
            purchases->finish();
        });
        if (!ok)
            return failed(purchases->error());
        sample.answer = QString::number(ids.size()) + u':' + ids.join(u',');
        return sample;
    };
    return operation;
}

// The codes of a grid screen read through the cursor's grid access, from row `top` on.
QString gridScreen(const TableCursor &cursor, int top)
{
    QStringList codes;
    const int rows = cursor.rowCount();
    // The start is clamped at 0 and the end at rowCount. With 1,000 rows, top 990 gives rows
    // 990–999 (10 codes), and top -5 gives rows 0–19.
    for (int i = qMax(0, top); i < qMin(rows, top + ScreenRows); ++i)
        codes.append(number(cursor.valuesAt(i, PatientGrid).value(0)));
    return codes.join(u',');
}

// Reads the statement to its end, finishes it, and joins the codes in the order they came.
QString rawScreen(RawStatement &statement)
{
    QStringList codes;
    while (statement.next())
        codes.append(number(statement.value(0)));
    statement.finish();
    return codes.join(u',');
}

// A name typed key by key into a search field over a grid: the nearest row, its place in the grid and
// the screen that starts there.
Operation gridFindNearest(Database &database, const Inputs &inputs, int repetitions)
{
    auto nearest = nearestScreen(database);
    QString error;
    std::shared_ptr<TableCursor> cursor = searchCursor(database, QStringLiteral("Cliente"), &error);
    const QStringList prefixes = inputs.typedPrefixes;

    Operation operation;
    operation.name = QStringLiteral("grid_find_nearest_screen");
    operation.repetitions = repetitions;
    operation.project = [cursor, prefixes, error](int repetition) {
        if (!cursor)
            return failed(error);
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            ok = cursor->findNearest({prefixes.at(repetition % prefixes.size())});
            const int top = cursor->currentIndex();
            ok = ok && top >= 0;
            sample.answer = gridScreen(*cursor, top);
        });
        return ok ? sample : failed(cursor->lastError().text);
    };
    operation.raw = [nearest, prefixes](int repetition) {
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            ok = nearest->exec({TextFold::fold(prefixes.at(repetition % prefixes.size()))});
            if (ok)
                sample.answer = rawScreen(*nearest);
        });
        return ok ? sample : failed(nearest->error());
    };
    return operation;
}

// The grid's scroll bar dragged to a place anywhere in the name order: the row there becomes current
// and its screen is read.
Operation gridScrollbarJump(Database &database, qint64 patients, int repetitions)
{
    auto offset = std::make_shared<RawStatement>(
        database, QStringLiteral("SELECT %1 FROM clientes ORDER BY tv_k_cliente%N, codcliente LIMIT %2 OFFSET ?")
                      .arg(PatientGridColumns)
                      .arg(ScreenRows));
    QString error;
    std::shared_ptr<TableCursor> cursor = searchCursor(database, QStringLiteral("Cliente"), &error);
    const auto place = [patients](int repetition) {
        // (repetition + 1) times a fixed product, modulo the patient count, gives a place in
        // 0..patients-1 that jumps around the order. With 1,000 patients, repetition 0 gives
        // 829,348,951 % 1000 = 951, so both sides read rows 951–975. One patient or fewer always
        // gives 0.
        return int((quint64(repetition + 1) * 104729ULL * 7919ULL) % quint64(qMax<qint64>(1, patients)));
    };

    Operation operation;
    operation.name = QStringLiteral("grid_scrollbar_jump");
    operation.repetitions = repetitions;
    operation.project = [cursor, place, error](int repetition) {
        if (!cursor)
            return failed(error);
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            // moveTo takes the row's place in the name order. The raw side reaches the same place
            // with OFFSET, so both screens start at the same row.
            ok = cursor->moveTo(place(repetition));
            sample.answer = gridScreen(*cursor, cursor->currentIndex());
        });
        return ok ? sample : failed(cursor->lastError().text);
    };
    operation.raw = [offset, place](int repetition) {
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            ok = offset->exec({place(repetition)});
            if (ok)
                sample.answer = rawScreen(*offset);
        });
        return ok ? sample : failed(offset->error());
    };
    return operation;
}

// Ctrl+Home and Ctrl+End in the grid, in turn: the first or last row and its screen.
Operation gridFirstLast(Database &database, int repetitions)
{
    auto head = std::make_shared<RawStatement>(
        database, QStringLiteral("SELECT %1 FROM clientes ORDER BY tv_k_cliente%N, codcliente LIMIT %2")
                      .arg(PatientGridColumns)
                      .arg(ScreenRows));
    auto tail = std::make_shared<RawStatement>(
        database, QStringLiteral("SELECT %1 FROM clientes ORDER BY tv_k_cliente DESC%L, codcliente DESC LIMIT %2")
                      .arg(PatientGridColumns)
                      .arg(ScreenRows));
    QString error;
    std::shared_ptr<TableCursor> cursor = searchCursor(database, QStringLiteral("Cliente"), &error);

    Operation operation;
    operation.name = QStringLiteral("grid_first_last_screen");
    operation.repetitions = repetitions;
    operation.project = [cursor, error](int repetition) {
        if (!cursor)
            return failed(error);
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            // Even repetitions go to the first row, odd ones to the last. For the last, the screen
            // starts 24 rows above it so that it ends on that row: with 1,000 rows, index 999
            // gives rows 975–999.
            const bool toFirst = repetition % 2 == 0;
            ok = toFirst ? cursor->first() : cursor->last();
            const int here = cursor->currentIndex();
            sample.answer = gridScreen(*cursor, toFirst ? here : here - ScreenRows + 1);
        });
        return ok ? sample : failed(cursor->lastError().text);
    };
    operation.raw = [head, tail](int repetition) {
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            RawStatement &statement = repetition % 2 == 0 ? *head : *tail;
            ok = statement.exec();
            if (ok) {
                sample.answer = rawScreen(statement);
                // The tail query reads in descending order, so its codes come last-first. They are
                // reversed to the ascending order the cursor's screen shows.
                if (repetition % 2 != 0) {
                    QStringList codes = sample.answer.split(u',');
                    std::reverse(codes.begin(), codes.end());
                    sample.answer = codes.join(u',');
                }
            }
        });
        return ok ? sample : failed((repetition % 2 == 0 ? head : tail)->error());
    };
    return operation;
}

}

namespace Operations {

QList<Operation> all(Database &database, const DataSetSize &size, int keystrokes)
{
    // 200 draws give the shared inputs. `heavy` is a tenth of the keystrokes but at least 5: 100
    // keystrokes gives 10, and 30 gives 5. Building the list prepares every statement and opens
    // every cursor now. ProductBench::all may also insert rows before anything is measured.
    const Inputs inputs = drawInputs(database, size.patients, 200);
    const int heavy = qMax(5, keystrokes / 10);
    return QList<Operation>{
        openFirstScreen(database, heavy),
        findNearestTyped(database, inputs, keystrokes),
        findKeyByPhone(database, inputs, keystrokes),
        nextPrior(database, inputs, 2 * keystrokes),
        gridFindNearest(database, inputs, keystrokes),
        gridScrollbarJump(database, size.patients, keystrokes),
        gridFirstLast(database, keystrokes),
        recordCount(database, heavy),
        nextPurchaseDay(database, true, heavy),
        nextPurchaseDay(database, false, qMax(3, heavy / 4)),
        detailOfOnePatient(database, inputs, keystrokes),
    } + ProductBench::all(database, heavy); // the product and purchase windows
}

}
