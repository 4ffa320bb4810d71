// The benchmark command: generates (or reuses) a data set per backend and size, then prints one
// JSON line per operation with the medians of the project's path and of the raw SQL.
#include "ClinicalBench.h"
#include "DataSet.h"
#include "ListingWindowsBench.h"
#include "data/Database.h"
#include "Measurement.h"
#include "Operations.h"
#include "SearchWindowBench.h"

#include <QCommandLineParser>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Data;

namespace {

// A set but empty TERVANE_BENCH_DATA counts as unset, because qEnvironmentVariable returns an
// empty string for both; the fallback is bench-data inside the source folder compiled in as
// TERVANE_SOURCE_DIR.
QString defaultDataFolder()
{
    const QString configured = qEnvironmentVariable("TERVANE_BENCH_DATA");
    return configured.isEmpty() ? QDir(QStringLiteral(TERVANE_SOURCE_DIR)).filePath(QStringLiteral("bench-data"))
                                : configured;
}

}

int main(int argc, char *argv[])
{
    // The search window is measured too; it needs no screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable is set before QApplication is built, because Qt picks its platform
    // plugin during construction; a value already in the environment is left as it is.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tervane benchmarks: the project's cursors and queries against "
                                                    "hand-written SQL on generated data."));
    parser.addHelpOption();
    const QCommandLineOption patientsOption("patients", "Patients in the data set.", "N", "1000000");
    const QCommandLineOption purchasesOption("purchases", "Purchases in the data set.", "N", "10000000");
    const QCommandLineOption backendOption("backend", "sqlite, postgres or both.", "name", "sqlite");
    const QCommandLineOption dataOption("data", "Cache folder of the generated SQLite data sets.", "folder",
                                        defaultDataFolder());
    const QCommandLineOption hostOption("pg-host", "PostgreSQL host.", "host", qEnvironmentVariable("TERVANE_BENCH_PGHOST"));
    const QCommandLineOption portOption("pg-port", "PostgreSQL port.", "port", qEnvironmentVariable("TERVANE_BENCH_PGPORT"));
    const QCommandLineOption userOption("pg-user", "PostgreSQL user.", "user",
                                        qEnvironmentVariable("TERVANE_BENCH_PGUSER", QStringLiteral("tervane_bench")));
    // Listing-window operations get a tenth of this count but at least five, where the operations
    // are gathered: 200 gives 20, 30 gives 5.
    const QCommandLineOption repsOption("reps", "Repetitions of the keystroke operations (heavy ones run a tenth).",
                                        "N", "200");
    const QCommandLineOption onlyOption("only", "Comma-separated operation names to run.", "ops");
    // Used by the child process this program starts for itself when a data set is missing.
    QCommandLineOption generateOption("generate-only", "Generate the missing data sets and measure nothing.");
    generateOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({patientsOption, purchasesOption, backendOption, dataOption, hostOption, portOption, userOption,
                       repsOption, onlyOption, generateOption});
    parser.process(app);

    QTextStream err(stderr);
    DataSetSize size;
    bool patientsOk = false;
    bool purchasesOk = false;
    bool repsOk = false;
    size.patients = parser.value(patientsOption).toLongLong(&patientsOk);
    size.purchases = parser.value(purchasesOption).toLongLong(&purchasesOk);
    const int keystrokes = parser.value(repsOption).toInt(&repsOk);
    const QString backendName = parser.value(backendOption);
    // Patients must lie in 1 to 2,000,000,000; usage errors exit with 2, kept apart from 1, which
    // means a measured operation failed.
    if (!patientsOk || size.patients < 1 || size.patients > 2'000'000'000 || !purchasesOk || size.purchases < 0
        || !repsOk || keystrokes < 1) {
        err << "--patients must be at least 1, --purchases at least 0 and --reps at least 1\n";
        return 2;
    }
    QList<AliasSettings::Backend> backends;
    // With both, SQLite is measured before PostgreSQL; any other name leaves the list empty and
    // ends the run.
    if (backendName == QLatin1String("sqlite") || backendName == QLatin1String("both"))
        backends.append(AliasSettings::Backend::Sqlite);
    if (backendName == QLatin1String("postgres") || backendName == QLatin1String("both"))
        backends.append(AliasSettings::Backend::Postgres);
    if (backends.isEmpty()) {
        err << "--backend must be sqlite, postgres or both\n";
        return 2;
    }
    // Empty parts are dropped, so a,,b names two operations; an absent option gives an empty list,
    // which runs every operation.
    const QStringList only = parser.value(onlyOption).split(u',', Qt::SkipEmptyParts);

    // Settings and installation files of the data layer stay out of the user's home.
    QTemporaryDir home;
    // The temporary folder is used only when TERVANE_HOME was not already set, and it is deleted
    // when main returns; the variable has to be in place before the data layer first reads its
    // settings.
    if (!qEnvironmentVariableIsSet("TERVANE_HOME"))
        qputenv("TERVANE_HOME", home.path().toLocal8Bit());

    BenchServer server{parser.value(hostOption), parser.value(portOption).toInt(), parser.value(userOption)};
    DataSetCache cache(parser.value(dataOption), server);
    int failures = 0;
    for (const AliasSettings::Backend backend : backends) {
        const RunInfo run{backend == AliasSettings::Backend::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                          size.patients, size.purchases};
        QString error;
        if (parser.isSet(generateOption)) {
            // Here the returned database only shows that the data set could be made; it is
            // destroyed at once.
            if (!cache.open(backend, size, &error)) {
                err << run.backend << ": " << error << '\n';
                ++failures;
            }
            continue;
        }
        // A generation of its own, so that the peak memory measured here is that of the operations.
        if (!cache.isReady(backend, size)) {
            // The child gets the same arguments plus the hidden flag and one backend;
            // QCommandLineParser returns the last value of a repeated option, so with --backend
            // both the child sees only the appended backend name.
            const QStringList arguments = app.arguments().mid(1)
                                          + QStringList{"--generate-only", "--backend", run.backend};
            QProcess generator;
            generator.setProcessChannelMode(QProcess::ForwardedChannels);
            generator.start(app.applicationFilePath(), arguments);
            // There is no timeout and the child's exit status is not read: a failed generation
            // shows up when the data set is opened just below.
            generator.waitForFinished(-1);
        }
        std::unique_ptr<Database> database = cache.open(backend, size, &error);
        if (!database) {
            err << run.backend << ": " << error << '\n';
            ++failures;
            continue;
        }
        // Output lines follow the order of this concatenation.
        const QList<Operation> operations = Operations::all(*database, size, keystrokes)
                                            + SearchWindowBench::all(*database, size.patients, keystrokes)
                                            + ListingWindowsBench::all(*database, qMax(5, keystrokes / 10))
                                            + ClinicalBench::all(*database, size.patients, keystrokes);
        for (const Operation &operation : operations) {
            // Names must match exactly, including case.
            if (!only.isEmpty() && !only.contains(operation.name))
                continue;
            const OperationResult result = measure(operation);
            // A failing operation still prints its JSON line; it only changes the exit code.
            if (!result.error.isEmpty() || result.differentAnswers > 0)
                ++failures;
            // Qt::endl flushes stdout after every line, so each result appears as soon as it is
            // measured.
            QTextStream(stdout) << jsonLine(run, result) << Qt::endl;
        }
    }
    return failures == 0 ? 0 : 1;
}
