#include "ClinicalBench.h"

#include "data/Database.h"
#include "data/TableCursor.h"
#include "SyntheticClinical.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>
#include <vector>

using namespace Data;

namespace {

// One cursor of a window as it opens it, and the hand-written statement that reads the same rows.
struct PatientTable
{
    const char *table;
    const char *patientField; // the detail field of the master link, also the cursor's order
    const char *dateField;
    const char *rawSql;       // the same rows in the same order
};

// In the order the windows open them.
const PatientTable AnamneseI[] = {
    {"PesoAltura", "CodCliente", "DataMedicao", "SELECT * FROM pesoaltura WHERE codcliente = ? ORDER BY tv_id"},
    {"Doencas", "CodCliente", "DataDoenca", "SELECT * FROM doencas WHERE codcliente = ? ORDER BY tv_id"},
};
const PatientTable AnamneseII[] = {
    {"Pressao", "Controle", "DataPressao", "SELECT * FROM pressao WHERE controle = ? ORDER BY tv_id"},
    {"Glicose", "Controle", "DataGlicose", "SELECT * FROM glicose WHERE controle = ? ORDER BY tv_id"},
    {"Colesterol", "Controle", "DataColesterol", "SELECT * FROM colesterol WHERE controle = ? ORDER BY tv_id"},
    {"AcidoUrico", "Controle", "DataAcido", "SELECT * FROM acidourico WHERE controle = ? ORDER BY tv_id"},
    {"FezesUrina", "Controle", "DataFezesUrina", "SELECT * FROM fezesurina WHERE controle = ? ORDER BY tv_id"},
    {"Medicamentos", "Controle", "DataMedicamentos", "SELECT * FROM medicamentos WHERE controle = ? ORDER BY aux"},
};

Sample failed(const QString &error)
{
    Sample sample;
    sample.error = error;
    return sample;
}

// Patients of the care service spread over the patient table, one per repetition.
qint64 patientOf(int repetition, qint64 patients)
{
    const qint64 served = qMax<qint64>(1, (patients + SyntheticClinical::ClinicalShare - 1) / SyntheticClinical::ClinicalShare);
    return SyntheticClinical::patientCode((qint64(repetition) * 7919 + 104729) % served);
}

// The hand-written statements' answer for one patient: each table's rows and their dates, in order.
template<size_t N>
QString rawAnswer(const QList<std::shared_ptr<QSqlQuery>> &raw, const PatientTable (&tables)[N], qint64 code,
                  QString *failure)
{
    QString answer;
    for (size_t i = 0; i < N; ++i) {
        QSqlQuery &query = *raw.at(qsizetype(i));
        query.bindValue(0, code);
        if (!query.exec()) {
            *failure = query.lastError().text();
            return {};
        }
        const int dateColumn = query.record().indexOf(QString::fromLatin1(tables[i].dateField).toLower());
        QStringList dates;
        while (query.next())
            dates.append(query.value(dateColumn).toString().left(10));
        query.finish();
        answer += QLatin1String(tables[i].table) + u':' + QString::number(dates.size());
        for (const QString &date : std::as_const(dates))
            answer += u' ' + date;
        answer += u';';
    }
    return answer;
}

template<size_t N>
Operation openCursors(Database &database, const QString &name, const PatientTable (&tables)[N], qint64 patients,
                      int repetitions)
{
    // The current patient the windows are given, moved outside the measured time. Its row numbers are
    // sampled before the measurement, as the search window's have long been when a window opens from it:
    // a scan of every patient running alongside would be measured instead of the clinical cursors.
    auto patient = std::make_shared<TableCursor>(database, QStringLiteral("Clientes"));
    QString error = patient->open() && patient->moveTo(0) ? QString() : patient->lastError().text;
    QList<std::shared_ptr<QSqlQuery>> raw;
    for (const PatientTable &table : tables) {
        auto query = std::make_shared<QSqlQuery>(database.connection());
        query->setForwardOnly(true);
        if (!query->prepare(QLatin1String(table.rawSql)) && error.isEmpty())
            error = QLatin1String(table.rawSql) + QStringLiteral(": ") + query->lastError().text();
        raw.append(query);
    }

    Operation operation;
    operation.name = name;
    operation.repetitions = repetitions;
    operation.project = [&database, &tables, patient, raw, error, patients](int repetition) {
        if (!error.isEmpty())
            return failed(error);
        const qint64 code = patientOf(repetition, patients);
        if (!patient->findKey({code}))
            return failed(QStringLiteral("patient %1 not found: %2").arg(code).arg(patient->lastError().text));
        // The patient's rows lie on a page each: the first read of them waits for the disk, whichever side
        // reads first. They are read once beforehand, so that both sides are measured on the same footing.
        QString failure;
        rawAnswer(raw, tables, code, &failure);
        if (!failure.isEmpty())
            return failed(failure);
        std::vector<std::unique_ptr<TableCursor>> cursors;
        Sample sample;
        sample.ms = elapsedMs([&] {
            // As the windows open each table: ordered by its patient field, linked to the patient's code.
            for (const PatientTable &table : tables) {
                auto cursor = std::make_unique<TableCursor>(database, QLatin1String(table.table));
                const QString field = QLatin1String(table.patientField);
                if (!cursor->setOrderByFields(field) || !cursor->setMasterLink(patient.get(), QStringLiteral("CodCliente"), field)
                    || !cursor->open()) {
                    failure = cursor->tableName() + QStringLiteral(": ") + cursor->lastError().text;
                    return;
                }
                cursors.push_back(std::move(cursor));
            }
            // Each tab's list shows every row of the patient.
            for (size_t i = 0; i < N; ++i) {
                const TableCursor &cursor = *cursors.at(i);
                const QStringList date{QLatin1String(tables[i].dateField)};
                sample.answer += QLatin1String(tables[i].table) + u':' + QString::number(cursor.recordCount());
                for (int row = 0; row < cursor.rowCount(); ++row)
                    sample.answer += u' ' + cursor.valuesAt(row, date).value(0).toDate().toString(Qt::ISODate);
                sample.answer += u';';
            }
        });
        return failure.isEmpty() ? sample : failed(failure);
    };
    operation.raw = [&tables, raw, error, patients](int repetition) {
        if (!error.isEmpty())
            return failed(error);
        QString failure;
        Sample sample;
        sample.ms = elapsedMs([&] { sample.answer = rawAnswer(raw, tables, patientOf(repetition, patients), &failure); });
        return failure.isEmpty() ? sample : failed(failure);
    };
    return operation;
}

} // namespace

namespace ClinicalBench {

QList<Operation> all(Database &database, qint64 patients, int repetitions)
{
    return {
        openCursors(database, QStringLiteral("anamnese_i_open_cursors"), AnamneseI, patients, repetitions),
        openCursors(database, QStringLiteral("anamnese_ii_open_cursors"), AnamneseII, patients, repetitions),
    };
}

} // namespace ClinicalBench
