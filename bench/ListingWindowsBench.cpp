/*
 * Builds three benchmark operations, each pairing a project window with hand-written SQL that
 * should give the same answer: opening the agenda and reading the names visible in its patient
 * box, finding a month's birthdays and reading the grid's first screen, and laying out the whole
 * month's birthday list as print-preview pages while its memory growth is measured. The project
 * sides drive real widgets found by object name, and the raw sides run SQL on the same connection.
 * Each side reduces what it found to a short answer string that measure compares. Every search
 * uses the fixed Month.
 */
#include "ListingWindowsBench.h"

#include "agenda/PatientCombo.h"
#include "agenda/UConsultas.h"
#include "data/Database.h"
#include "reports/PrintProcedure.h"
#include "reports/UAniv.h"
#include "reports/UQRAniv.h"

#include <QAbstractItemModel>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

#include <algorithm>
#include <memory>

using namespace Data;

namespace {

// The number of grid rows read back as the birthday grid's first screen.
constexpr int ScreenRows = 25;
constexpr int BoxScreenRows = 20; // the patient box's list shows 20 names
// March: the month combo is set to index Month - 1, i.e. 2, and the printed list gets the title
// "Março".
constexpr int Month = 3;

Sample failed(const QString &error)
{
    Sample sample;
    sample.error = error;
    return sample;
}

bool postgres(const Database &database)
{
    return database.backend() == AliasSettings::Backend::Postgres;
}

QString monthCondition(const Database &database)
{
    // Both forms reduce the birth date to its month number; SQLite's strftime gives "03", and the
    // cast turns it into 3.
    return postgres(database) ? QStringLiteral("CAST(EXTRACT(MONTH FROM nascimento) AS INTEGER) = %1").arg(Month)
                              : QStringLiteral("CAST(strftime('%m', nascimento) AS INTEGER) = %1").arg(Month);
}

// Runs a statement and reads its rows; the answer is the number of rows and the first code.
bool readAll(Database &database, const QString &sql, QString *answer, QString *error)
{
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        *error = sql + QStringLiteral(": ") + query.lastError().text();
        return false;
    }
    // E.g. 42 rows whose first code is 17 give the answer "42:17".
    qint64 rows = 0;
    QString first;
    while (query.next()) {
        if (rows++ == 0)
            first = query.value(0).toString();
        // Each row's first five columns are fetched, so the time covers reading values and not
        // only stepping through the rows.
        for (int column = 0; column < 5; ++column)
            query.value(column);
    }
    *answer = QString::number(rows) + u':' + first;
    return true;
}

// A "Vm…:  1234 kB" line of this process's status, in kilobytes; -1 where there is none (not Linux).
qint64 statusKb(QByteArrayView name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // E.g. "VmRSS:\t  1234 kB" matches "VmRSS"; the text after the colon, trimmed, is "1234 kB",
    // and its first word gives 1234.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith(name) && line.at(name.size()) == ':')
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The resident memory that `work` gained at its peak, in MB: the kernel's peak mark is reset before
// it (Linux's clear_refs), so the figure is the work's own, whatever ran before in the process.
template<typename Work>
double peakGrowthMb(Work &&work)
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" to clear_refs resets the kernel's peak mark (VmHWM) to the current resident
    // size; when this fails, the result is -1.
    const bool reset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    clearRefs.close();
    const qint64 before = statusKb("VmRSS");
    work();
    const qint64 peak = statusKb("VmHWM");
    // E.g. 200000 kB before and a peak of 251200 kB give 51200 / 1024 = 50 MB; a peak below the
    // start counts as 0.
    return reset && before >= 0 && peak >= 0 ? double(std::max<qint64>(0, peak - before)) / 1024.0 : -1;
}

QString firstCode(const QAbstractItemModel *model)
{
    // The code of the first row, or an empty string when the model has no rows.
    return model->rowCount() > 0 ? model->index(0, 0).data().toString() : QString();
}

Operation agendaOpen(Database &database, int repetitions)
{
    Operation operation;
    operation.name = QStringLiteral("agenda_open_patient_box");
    operation.repetitions = repetitions;
    operation.project = [&database](int) {
        Sample sample;
        // The time covers building and showing the window, processing events and reading as many
        // names as the box shows at once.
        sample.ms = elapsedMs([&] {
            TFormConsultas window(database, nullptr);
            window.show();
            QApplication::processEvents();
            auto box = window.findChild<PatientCombo *>(QStringLiteral("ComboPac"));
            QStringList names;
            for (int row = 0; row < qMin(box->count(), box->maxVisibleItems()); ++row)
                names.append(box->itemText(row));
            sample.answer = names.join(u'|');
        });
        return sample;
    };
    operation.raw = [&database](int) {
        Sample sample;
        QString error;
        bool ok = false;
        sample.ms = elapsedMs([&] {
            QSqlQuery names(database.connection());
            // Sorted by tv_k_cliente, then codcliente, 20 rows. NULLS FIRST makes PostgreSQL put
            // rows without a key first, as SQLite already does in ascending order.
            ok = names.exec(QStringLiteral("SELECT cliente FROM clientes ORDER BY tv_k_cliente%1, codcliente LIMIT %2")
                                .arg(postgres(database) ? QStringLiteral(" NULLS FIRST") : QString())
                                .arg(BoxScreenRows));
            if (!ok)
                error = names.lastError().text();
            QStringList screen;
            while (ok && names.next())
                screen.append(names.value(0).toString());
            sample.answer = screen.join(u'|');
        });
        // On failure, the sample carries only the error.
        return ok ? sample : failed(error);
    };
    return operation;
}

Operation birthdaysFirstScreen(Database &database, int repetitions)
{
    Operation operation;
    operation.name = QStringLiteral("birthdays_month_first_screen");
    operation.repetitions = repetitions;
    operation.project = [&database](int) {
        Sample sample;
        TFormAniv window(database);
        window.show();
        QApplication::processEvents();
        auto box = window.findChild<QComboBox *>(QStringLiteral("ComboMes"));
        box->setCurrentIndex(Month - 1);
        auto grid = window.findChild<QTableView *>(QStringLiteral("GradeAniv"));
        // Building the window and choosing the month stay outside the timer; only the search
        // button's click and the events it queues are timed.
        sample.ms = elapsedMs([&] {
            window.findChild<QAbstractButton *>(QStringLiteral("SpeedButton1"))->click();
            QApplication::processEvents();
        });
        // The last word of the group box's title, a colon and the first row's code, e.g. "42:17";
        // the raw side builds the same shape.
        sample.answer = window.findChild<QWidget *>(QStringLiteral("gbGrade"))->property("title").toString().trimmed()
                            .section(u' ', -1)
                        + u':' + firstCode(grid->model());
        return sample;
    };
    operation.raw = [&database](int) {
        Sample sample;
        QString error;
        bool ok = false;
        sample.ms = elapsedMs([&] {
            QString count;
            QString screen;
            ok = readAll(database, QStringLiteral("SELECT COUNT(*) FROM clientes WHERE ") + monthCondition(database), &count,
                         &error)
                 && readAll(database,
                            QStringLiteral("SELECT codcliente, cliente, nascimento, tel1, tel2 FROM clientes WHERE %1 "
                                           "ORDER BY nascimento, codcliente LIMIT %2")
                                .arg(monthCondition(database))
                                .arg(ScreenRows),
                            &screen, &error);
            // From "1:42" and "25:17" this keeps the count and the first code, giving "42:17".
            sample.answer = count.section(u':', 1, 1) + u':' + screen.section(u':', 1, 1);
        });
        return ok ? sample : failed(error);
    };
    return operation;
}

// The whole month laid out as the printed list, page by page, as the preview would show it, with the
// memory that took at its peak.
Operation birthdaysWholeList(Database &database, int repetitions)
{
    Operation operation;
    operation.name = QStringLiteral("birthdays_month_list_all");
    operation.repetitions = repetitions;
    operation.project = [&database](int) {
        Sample sample;
        TFormAniv window(database);
        window.findChild<QComboBox *>(QStringLiteral("ComboMes"))->setCurrentIndex(Month - 1);
        window.findChild<QAbstractButton *>(QStringLiteral("SpeedButton1"))->click();
        // The preview is given a callback that does nothing with the preview window.
        const PrintProcedure::ScopedModalShow show([](Reports::PreviewWindow &) {});
        PrintProcedure::PageTotal TotalPaginas;
        // The memory measurement encloses the timer, so both cover only building the list and
        // laying out its pages.
        sample.rssGrowthMb = peakGrowthMb([&] {
            sample.ms = elapsedMs([&] {
                TFormQRAniv list(window.listing(), QStringLiteral("Março"));
                TotalPaginas = list.preview(nullptr);
            });
        });
        const QString found = window.findChild<QWidget *>(QStringLiteral("gbGrade"))->property("title").toString().trimmed();
        sample.answer = found.section(u' ', -1);
        // A run that laid out no page counts as failed.
        return TotalPaginas.value_or(0) > 0 ? sample : failed(QStringLiteral("no page was laid out"));
    };
    operation.raw = [&database](int) {
        Sample sample;
        QString error;
        QString answer;
        bool ok = false;
        sample.ms = elapsedMs([&] {
            ok = readAll(database,
                         QStringLiteral("SELECT codcliente, cliente, nascimento, tel1, tel2 FROM clientes WHERE %1 "
                                        "ORDER BY nascimento, codcliente")
                             .arg(monthCondition(database)),
                         &answer, &error);
        });
        // Only the row count is kept, to match the last word of the window's title.
        sample.answer = answer.section(u':', 0, 0);
        return ok ? sample : failed(error);
    };
    return operation;
}

} // namespace

namespace ListingWindowsBench {

QList<Operation> all(Database &database, int repetitions)
{
    // The whole list runs a tenth of the repetitions but at least 3: 100 gives 10, 20 gives 3.
    return {
        agendaOpen(database, repetitions),
        birthdaysFirstScreen(database, repetitions),
        birthdaysWholeList(database, qMax(3, repetitions / 10)),
    };
}

} // namespace ListingWindowsBench
