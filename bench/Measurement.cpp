/*
 * Runs an Operation's two sides in turn after a warm-up, counts the inputs where their answers
 * differ, and reduces the measured times to a median and a nearest-rank 99th percentile per side.
 * jsonLine then writes the result with the run's backend and sizes as one compact JSON object per
 * line, rounding times to thousandths. peakRssMb reports the process's peak resident memory from
 * getrusage.
 */
#include "Measurement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Nearest-rank percentile of sorted samples.
double percentile(const std::vector<double> &sorted, double fraction)
{
    if (sorted.empty())
        return 0;
    // E.g. 200 samples at 0.99 give rank 198, index 197; 10 samples give ceil(9.9) = 10, the last
    // one. The rank is clamped to 1 through the sample count.
    const auto rank = qsizetype(std::ceil(fraction * double(sorted.size())));
    return sorted.at(size_t(qBound<qsizetype>(1, rank, qsizetype(sorted.size())) - 1));
}

double median(const std::vector<double> &sorted)
{
    if (sorted.empty())
        return 0;
    const size_t middle = sorted.size() / 2;
    // An even count averages the two middle values: for 4 samples, (s[1] + s[2]) / 2.
    return sorted.size() % 2 ? sorted.at(middle) : (sorted.at(middle - 1) + sorted.at(middle)) / 2;
}

QString jsonText(const QJsonValue &value)
{
    // QJsonDocument only serialises arrays or objects, so the value is wrapped in a one-element
    // array and the brackets are cut off: ["a"] becomes "a".
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

double rounded(double value)
{
    // Three decimals: 12.34567 becomes 12.346.
    return std::round(value * 1000.0) / 1000.0;
}

}

OperationResult measure(const Operation &operation)
{
    OperationResult result;
    result.name = operation.name;
    result.repetitions = operation.repetitions;

    // A tenth of the repetitions, from 2 to 20: 5 reps give 2, 100 give 10, 500 give 20.
    const int warmUp = qBound(2, operation.repetitions / 10, 20);
    std::vector<double> project;
    std::vector<double> raw;
    for (int i = -warmUp; i < operation.repetitions; ++i) {
        // The warm-up takes inputs past the measured ones, so that it does not pre-load their rows.
        const int repetition = i < 0 ? operation.repetitions + warmUp + i : i;
        // Both sides share the connection and its page cache: whichever runs second on an input finds its
        // pages already read, so the two take turns at going first.
        Sample mine;
        Sample theirs;
        // For negative i the remainder is 0 or -1, so the alternation also holds during warm-up.
        if (i % 2 == 0) {
            mine = operation.project(repetition);
            theirs = operation.raw(repetition);
        } else {
            theirs = operation.raw(repetition);
            mine = operation.project(repetition);
        }
        if (!mine.error.isEmpty() || !theirs.error.isEmpty()) {
            // The first failure ends the loop; when both sides failed, the project's error is
            // reported.
            result.error = mine.error.isEmpty() ? QStringLiteral("raw SQL: ") + theirs.error : mine.error;
            break;
        }
        if (mine.answer != theirs.answer) {
            // Differences are counted in warm-up too; only the first one is described, each answer
            // cut to 200 characters.
            if (result.differentAnswers++ == 0)
                result.firstDifference = QStringLiteral("repetition %1: project %2, raw SQL %3")
                                             .arg(repetition)
                                             .arg(mine.answer.left(200), theirs.answer.left(200));
        }
        // Only measured repetitions contribute times and memory growth.
        if (i >= 0) {
            result.rssGrowthMb = std::max(result.rssGrowthMb, mine.rssGrowthMb);
            project.push_back(mine.ms);
            raw.push_back(theirs.ms);
        }
    }
    std::sort(project.begin(), project.end());
    std::sort(raw.begin(), raw.end());
    result.medianMs = median(project);
    result.p99Ms = percentile(project, 0.99);
    result.rawMedianMs = median(raw);
    result.rawP99Ms = percentile(raw, 0.99);
    // The process-wide peak so far, not only this operation's.
    result.peakRssMb = peakRssMb();
    return result;
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

QString jsonLine(const RunInfo &run, const OperationResult &result)
{
    QList<std::pair<QString, QJsonValue>> fields{
        {"backend", run.backend},
        {"patients", run.patients},
        {"purchases", run.purchases},
        {"op", result.name},
        {"reps", result.repetitions},
        {"median_ms", rounded(result.medianMs)},
        {"p99_ms", rounded(result.p99Ms)},
        {"raw_median_ms", rounded(result.rawMedianMs)},
        {"raw_p99_ms", rounded(result.rawP99Ms)},
        {"ratio", result.rawMedianMs > 0 ? QJsonValue(rounded(result.medianMs / result.rawMedianMs)) : QJsonValue()},
        {"peak_rss_mb", rounded(result.peakRssMb)},
        {"same_answers", result.differentAnswers == 0 && result.error.isEmpty()},
    };
    // Written only when some measured sample had its memory growth measured.
    if (result.rssGrowthMb >= 0)
        fields.append({"rss_growth_mb", rounded(result.rssGrowthMb)});
    if (result.differentAnswers > 0) {
        fields.append({"different_answers", result.differentAnswers});
        fields.append({"first_difference", result.firstDifference});
    }
    if (!result.error.isEmpty())
        fields.append({"error", result.error});

    QStringList parts;
    for (const auto &[key, value] : fields)
        parts.append(jsonText(key) + u':' + jsonText(value));
    return u'{' + parts.join(u',') + u'}';
}
