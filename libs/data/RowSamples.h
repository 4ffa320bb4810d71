#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class QSqlDatabase;

namespace Data {

// Row numbers in one order of a cursor without a list of every key: the order values of every
// Step-th visible row with its row number. One scan of the order's index reads them — in a worker
// thread on a connection of its own when started early, so a window stays responsive while a big
// table is sampled — and the cursor's own posts and deletes shift the numbers instead of reading
// again. A row's number is then its sample's number plus its place among at most Step rows.
class RowSamples
{
public:
    static constexpr int Step = 64;

    struct Sample
    {
        QVariantList order; // stored values of the order columns, key columns last
        qint64 number = 0;  // row number in the order
    };

    // The scan, with its bound values: on SQLite `ordered` (the order columns of every visible row, in
    // order) stepped through directly; on a server `sampled` (the same with their row number, only every
    // Step-th row, numbered by the server) and `count`.
    struct Scan
    {
        QString ordered;
        QString sampled;
        QString count;
        QVariantList binds;
        int columns = 0;
    };

    RowSamples() = default;
    ~RowSamples();
    RowSamples(const RowSamples &) = delete;
    RowSamples &operator=(const RowSamples &) = delete;

    // Reads in a worker thread through a clone of the named connection.
    void startLoading(const QString &connectionName, const Scan &scan);
    // Takes the worker's answer (waiting for it) or, with no worker, scans on the given connection.
    bool ensure(const QSqlDatabase &session, const Scan &scan, QString *error);
    // Known without a scan: the visible rows start with `first` and number `rows` (rows <= Step).
    void setSmall(const QVariantList &first, qint64 rows);
    bool isLoaded() const { return m_loaded; }
    // A worker is reading and has not answered yet.
    bool isLoading() const;
    // The visible rows as a worker on a server counted them before sampling them (waiting for that
    // count only). False when no such worker runs.
    bool countedRows(qint64 *rows) const;
    // Forgets the samples; a worker still reading is told to stop and its answer is dropped.
    void clear();

    qint64 rowCount() const { return m_rows; }
    qsizetype size() const { return qsizetype(m_samples.size()); }
    const Sample &at(qsizetype i) const { return m_samples[size_t(i)]; }
    // The last sample at or before a place (-1 when the place comes first); by row number likewise.
    qsizetype lastAtOrBefore(const QVariantList &order) const;
    qsizetype lastAtOrBeforeNumber(qint64 number) const;
    // Row number after the last row that starts with sample i (the next sample's number, or the count).
    qint64 blockEnd(qsizetype i) const;

    // The cursor wrote: a visible row appeared at / vanished from a place in the order.
    void rowInserted(const QVariantList &order);
    void rowRemoved(const QVariantList &order);

    // Stored values compared as both backends order them: no value first, numbers and dates by value,
    // texts by code point.
    static int compare(const QVariant &a, const QVariant &b);
    static int compare(const QVariantList &a, const QVariantList &b);

private:
    struct Answer
    {
        std::vector<Sample> samples;
        qint64 rows = 0;
        bool ok = false;
        QString error;
    };
    struct Job
    {
        std::shared_ptr<std::atomic<bool>> cancelled;
        // The server process that runs the worker's statements (0: none, or not a server).
        std::shared_ptr<std::atomic<qint64>> serverProcess;
        QString sessionConnection;
        bool countsFirst = false;
        std::shared_future<qint64> count; // -1 when the worker could not count
        std::future<Answer> answer; // its destructor waits for the worker
    };

    using CountTold = std::function<void(qint64)>;
    static Answer read(const QSqlDatabase &connection, const Scan &scan, const std::atomic<bool> *cancelled,
                       const CountTold &counted = {});
    static Answer readSqlite(const QSqlDatabase &connection, const Scan &scan, const std::atomic<bool> *cancelled);
    static Answer readServer(const QSqlDatabase &connection, const Scan &scan, const std::atomic<bool> *cancelled,
                             const CountTold &counted);
    static void stop(Job &job);
    void take(Answer answer);
    void dropFinishedJobs();

    std::vector<Sample> m_samples;
    qint64 m_rows = 0;
    bool m_loaded = false;
    std::unique_ptr<Job> m_job;
    std::vector<std::unique_ptr<Job>> m_dropped; // stopping workers, waited for at the latest on destruction
};

} // namespace Data
