/*
 * Keeps, for one ordered scan, the sort key and row number of every Step-th row plus the total row
 * count. A grid can then find the block that holds a key or a row number. startLoading() runs the
 * scan with std::async on a clone of the session connection. On a server, the worker counts first
 * and reports the count through a promise before sampling. ensure() waits for that answer, or
 * reads on the session itself when the worker failed. clear() and the destructor stop a running
 * worker with a shared flag and, on a server, a backend cancel. Stopped jobs wait in m_dropped
 * until they end. rowInserted() and rowRemoved() shift the row numbers of the samples without
 * reading the scan again.
 */
#include "data/RowSamples.h"

#include "data/ReadStatement.h"

#include <QAtomicInteger>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <utility>

#include <sqlite3.h>

namespace Data {

namespace {

// Bool counts as a number, so a flag and an integer compare numerically.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A pair is compared as long long only when both are integral. Int 3 against double 2.5 compares
// as doubles.
bool isIntegral(const QVariant &v)
{
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

template<typename T> int order(const T &a, const T &b)
{
    // Only operator< is used, so the template works for QDate, QTime and QDateTime.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Rows read between two looks at the stop flag.
constexpr int CancelCheckRows = 4096;

}

RowSamples::~RowSamples()
{
    // clear() stops the running job and moves it into m_dropped.
    clear();
    // A cancel that reaches the server between two statements of a worker is lost: it is told again
    // until the worker ends.
    for (const std::unique_ptr<Job> &job : m_dropped) {
        // The worker is told to stop every 20 ms until its answer is ready, so destruction waits
        // for every dropped worker to end.
        while (job->answer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            stop(*job);
    }
}

int RowSamples::compare(const QVariant &a, const QVariant &b)
{
    // A null sorts first. For null against a value the result is 0 − 1 = −1, and two nulls are
    // equal.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    if (isNumber(a) && isNumber(b)) {
        // Integers compare as long long, which keeps values above 2^53 from merging as they would
        // as doubles.
        if (isIntegral(a) && isIntegral(b))
            return order(a.toLongLong(), b.toLongLong());
        return order(a.toDouble(), b.toDouble());
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return order(a.toDate(), b.toDate());
    if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime)
        return order(a.toTime(), b.toTime());
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return order(a.toDateTime(), b.toDateTime());
    // Code units order as code points below the surrogates, which folded texts never reach.
    const int c = a.toString().compare(b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int RowSamples::compare(const QVariantList &a, const QVariantList &b)
{
    // The lists compare item by item, and a shorter list that is a prefix comes first: (1, "a")
    // against (1) gives 1.
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (const int c = compare(a.at(i), b.at(i)))
            return c;
    }
    return order(a.size(), b.size());
}

RowSamples::Answer RowSamples::read(const QSqlDatabase &connection, const Scan &scan, const std::atomic<bool> *cancelled,
                                    const CountTold &counted)
{
    // The engine is chosen by driver name. The SQLite path never calls counted, so no count is
    // told early.
    if (connection.driverName() == QLatin1String("QSQLITE"))
        return readSqlite(connection, scan, cancelled);
    return readServer(connection, scan, cancelled, counted);
}

RowSamples::Answer RowSamples::readSqlite(const QSqlDatabase &connection, const Scan &scan,
                                          const std::atomic<bool> *cancelled)
{
    Answer answer;
    sqlite3 *db = sqliteHandle(connection);
    if (!db) {
        answer.error = QStringLiteral("Conexão SQLite indisponível.");
        return answer;
    }
    sqlite3_stmt *statement = nullptr;
    // This statement is prepared for one scan and finalized at the end.
    if (sqlite3_prepare_v2(db, scan.ordered.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        answer.error = QString::fromUtf8(sqlite3_errmsg(db));
        return answer;
    }
    for (int i = 0; i < scan.binds.size(); ++i) {
        const QVariant &value = scan.binds.at(i);
        // Nulls bind as NULL, integral values including bool as 64-bit, other numbers as double,
        // and everything else as UTF-8 text. The text is copied, because the temporary byte array
        // dies after the call.
        if (value.isNull())
            sqlite3_bind_null(statement, i + 1);
        else if (isIntegral(value))
            sqlite3_bind_int64(statement, i + 1, value.toLongLong());
        else if (isNumber(value))
            sqlite3_bind_double(statement, i + 1, value.toDouble());
        else
            sqlite3_bind_text(statement, i + 1, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    qint64 row = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        // Rows 0, Step, 2·Step and so on become samples, each numbered by its position in the
        // order.
        if (row % Step == 0) {
            Sample sample;
            sample.number = row;
            sample.order.reserve(scan.columns);
            // Only the first scan.columns columns, the order's, are kept.
            for (int c = 0; c < scan.columns; ++c) {
                // The same types as the Qt driver gives for these columns.
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    sample.order.append(qlonglong(sqlite3_column_int64(statement, c)));
                    break;
                case SQLITE_FLOAT:
                    sample.order.append(sqlite3_column_double(statement, c));
                    break;
                case SQLITE_NULL:
                    sample.order.append(QVariant());
                    break;
                default:
                    sample.order.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)),
                                                          sqlite3_column_bytes(statement, c)));
                    break;
                }
            }
            answer.samples.push_back(std::move(sample));
        }
        ++row;
        // The flag is read only every 4096 rows, at rows 4096, 8192 and so on, to keep the loop
        // cheap.
        if (cancelled && row % CancelCheckRows == 0 && cancelled->load(std::memory_order_relaxed))
            break;
    }
    // Breaking on cancel leaves step at SQLITE_ROW. The answer is then not ok, but carries no
    // error text.
    if (step != SQLITE_DONE && step != SQLITE_ROW)
        answer.error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    // rows counts what was read, even if the scan was cancelled.
    answer.rows = row;
    answer.ok = step == SQLITE_DONE;
    return answer;
}

RowSamples::Answer RowSamples::readServer(const QSqlDatabase &connection, const Scan &scan,
                                          const std::atomic<bool> *cancelled, const CountTold &counted)
{
    Answer answer;
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    // A raised flag becomes the error "cancelled", and any earlier error stops the work as well.
    const auto stopped = [&answer, cancelled] {
        if (cancelled && cancelled->load())
            answer.error = QStringLiteral("cancelled");
        return !answer.error.isEmpty();
    };
    // The checks before prepare and before exec let a cancel between two statements skip the rest.
    const auto run = [&query, &scan, &answer, &stopped](const QString &sql) {
        if (stopped())
            return false;
        if (!query.prepare(sql)) {
            answer.error = query.lastError().text();
            return false;
        }
        if (stopped())
            return false;
        for (int i = 0; i < scan.binds.size(); ++i)
            query.bindValue(i, scan.binds.at(i));
        if (!query.exec()) {
            answer.error = query.lastError().text();
            return false;
        }
        return true;
    };
    // The count first: a grid waits for it, and not for the samples.
    if (!run(scan.count))
        return answer;
    // A count query that returns no row counts as 0.
    answer.rows = query.next() ? query.value(0).toLongLong() : 0;
    if (query.lastError().isValid()) {
        answer.error = query.lastError().text();
        return answer;
    }
    // The count is told before sampling starts, so a waiting grid can size itself while the
    // samples load.
    if (counted)
        counted(answer.rows);
    if (!run(scan.sampled))
        return answer;
    // Each row of the sampled query carries the order values first, then its row number in column
    // scan.columns.
    while (query.next()) {
        Sample sample;
        sample.order.reserve(scan.columns);
        for (int c = 0; c < scan.columns; ++c)
            sample.order.append(query.value(c));
        sample.number = query.value(scan.columns).toLongLong();
        answer.samples.push_back(std::move(sample));
    }
    answer.ok = !query.lastError().isValid();
    if (!answer.ok)
        answer.error = query.lastError().text();
    return answer;
}

void RowSamples::startLoading(const QString &connectionName, const Scan &scan)
{
    // Any earlier job is stopped and set aside before this one starts.
    clear();
    auto job = std::make_unique<Job>();
    job->cancelled = std::make_shared<std::atomic<bool>>(false);
    job->serverProcess = std::make_shared<std::atomic<qint64>>(0);
    job->sessionConnection = connectionName;
    // Only the server path reports a count early. For SQLite, countedRows() returns false.
    job->countsFirst = QSqlDatabase::database(connectionName, false).driverName() != QLatin1String("QSQLITE");
    // The promise is shared with the worker. The future is shared so countedRows() can read it
    // more than once.
    auto counted = std::make_shared<std::promise<qint64>>();
    job->count = counted->get_future().share();
    static QAtomicInteger<quint64> counter;
    // The counter keeps worker connection names unique: "main-samples-1", then "main-samples-2".
    const QString workerName = QStringLiteral("%1-samples-%2").arg(connectionName).arg(counter.fetchAndAddRelaxed(1) + 1);
    job->answer = std::async(std::launch::async, [connectionName, workerName, scan, cancelled = job->cancelled,
                                                  serverProcess = job->serverProcess, counted] {
        Answer answer;
        bool told = false;
        // The first call sets the promise and every later call is ignored, so the closing tell(-1)
        // only counts when no count was told.
        const auto tell = [&told, &counted](qint64 rows) {
            if (!std::exchange(told, true))
                counted->set_value(rows);
        };
        {
            // The worker opens a connection of its own on its own thread instead of using the
            // session's.
            QSqlDatabase connection = QSqlDatabase::cloneDatabase(connectionName, workerName);
            const bool server = connection.driverName() != QLatin1String("QSQLITE");
            if (connection.open()) {
                // A scan on a server runs to its end unless the server is told to stop it (see stop()).
                QSqlQuery process(connection);
                // The backend process id lets stop() cancel the scan. It stays 0 on SQLite or if
                // the query fails, and stop() then only raises the flag.
                if (server && process.exec(QStringLiteral("SELECT pg_backend_pid()")) && process.next())
                    serverProcess->store(process.value(0).toLongLong());
                process.finish();
                answer = read(connection, scan, cancelled.get(), tell);
            }
            else {
                answer.error = connection.lastError().text();
            }
            connection.close();
        }
        // removeDatabase() comes after the inner block, so the connection handle is already gone.
        QSqlDatabase::removeDatabase(workerName);
        // Setting -1 here releases a countedRows() call that would otherwise wait forever when no
        // count was told.
        tell(-1);
        return answer;
    });
    m_job = std::move(job);
}

bool RowSamples::ensure(const QSqlDatabase &session, const Scan &scan, QString *error)
{
    // Once loaded, the samples stay until clear().
    if (m_loaded)
        return true;
    if (m_job) {
        // This blocks until the worker finishes.
        Answer answer = m_job->answer.get();
        m_job.reset();
        if (answer.ok) {
            take(std::move(answer));
            return true;
        }
        // The worker's own connection failed; the session may still read.
    }
    // The fallback reads on the session without a cancel flag or a count callback.
    Answer answer = read(session, scan, nullptr);
    if (!answer.ok) {
        if (error)
            *error = answer.error;
        return false;
    }
    take(std::move(answer));
    return true;
}

bool RowSamples::isLoading() const
{
    // The samples are loading only while the worker's answer is not yet ready.
    return !m_loaded && m_job && m_job->answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool RowSamples::countedRows(qint64 *rows) const
{
    if (m_loaded || !m_job || !m_job->countsFirst)
        return false;
    // This blocks until the count is told, or until the worker ends with −1.
    const qint64 counted = m_job->count.get();
    if (counted < 0)
        return false;
    *rows = counted;
    return true;
}

// The whole order is described by one known first row. That row becomes the only sample, at number
// 0, and no rows leaves no samples.
void RowSamples::setSmall(const QVariantList &first, qint64 rows)
{
    clear();
    if (rows > 0)
        m_samples.push_back({first, 0});
    m_rows = rows;
    m_loaded = true;
}

void RowSamples::take(Answer answer)
{
    m_samples = std::move(answer.samples);
    m_rows = answer.rows;
    m_loaded = true;
}

// A worker's scan that nobody waits for any more: on SQLite it sees the flag between rows; a server
// is asked to cancel the running statement, so that it neither keeps working nor holds up the
// cursor's destruction until the whole order is read.
void RowSamples::stop(Job &job)
{
    // The flag is set first, so the SQLite loop and the server path's checks see it.
    job.cancelled->store(true);
    const qint64 process = job.serverProcess->load();
    // No cancel is sent without a backend id or once the worker has finished.
    if (process <= 0 || job.answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        return;
    // The cancel goes through the session connection, because the worker's connection is busy with
    // the statement.
    const QSqlDatabase session = QSqlDatabase::database(job.sessionConnection, false);
    if (!session.isOpen())
        return;
    QSqlQuery cancel(session);
    if (cancel.prepare(QStringLiteral("SELECT pg_cancel_backend(?)"))) {
        cancel.addBindValue(process);
        cancel.exec();
    }
}

void RowSamples::clear()
{
    if (m_job) {
        stop(*m_job);
        // Moving the job aside keeps its future alive, so clear() does not wait here for the
        // worker to end.
        m_dropped.push_back(std::move(m_job));
    }
    dropFinishedJobs();
    m_samples.clear();
    m_rows = 0;
    m_loaded = false;
}

void RowSamples::dropFinishedJobs()
{
    // Only finished jobs are erased, and their futures are ready, so destroying them does not
    // block.
    std::erase_if(m_dropped, [](const std::unique_ptr<Job> &job) {
        return job->answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

qsizetype RowSamples::lastAtOrBefore(const QVariantList &place) const
{
    // upper_bound finds the first sample whose key is after place, and one less is the last at or
    // before it. −1 means place precedes every sample. The samples must be ascending.
    const auto after = std::upper_bound(m_samples.begin(), m_samples.end(), place,
                                        [](const QVariantList &value, const Sample &sample) {
                                            return compare(value, sample.order) < 0;
                                        });
    return qsizetype(after - m_samples.begin()) - 1;
}

qsizetype RowSamples::lastAtOrBeforeNumber(qint64 number) const
{
    // The same search, by row number instead of key.
    const auto after = std::upper_bound(m_samples.begin(), m_samples.end(), number,
                                        [](qint64 value, const Sample &sample) { return value < sample.number; });
    return qsizetype(after - m_samples.begin()) - 1;
}

qint64 RowSamples::blockEnd(qsizetype i) const
{
    // Block i ends where the next sample starts, or at the total for the last block. With samples
    // at 0 and 100 and 250 rows, block 1 ends at 250.
    return size_t(i + 1) < m_samples.size() ? m_samples[size_t(i + 1)].number : m_rows;
}

void RowSamples::rowInserted(const QVariantList &place)
{
    if (!m_loaded)
        return;
    for (Sample &sample : m_samples) {
        // Only samples whose key is after the new row move down by one.
        if (compare(sample.order, place) > 0)
            ++sample.number;
    }
    ++m_rows;
    // A row before every sample starts the order: it becomes the first sample.
    if (m_samples.empty() || m_samples.front().number > 0)
        m_samples.insert(m_samples.begin(), Sample{place, 0});
}

void RowSamples::rowRemoved(const QVariantList &place)
{
    if (!m_loaded)
        return;
    // The sample whose key equals the removed row's is dropped, and those after it move up by one.
    std::erase_if(m_samples, [&place](const Sample &sample) { return compare(sample.order, place) == 0; });
    for (Sample &sample : m_samples) {
        if (compare(sample.order, place) > 0)
            --sample.number;
    }
    // The row count never goes below zero.
    m_rows = qMax<qint64>(0, m_rows - 1);
}

} // namespace Data
