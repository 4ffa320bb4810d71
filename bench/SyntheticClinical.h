#pragma once

#include <QStringList>
#include <QVariantList>

// Clinical follow-up rows of the anamnesis windows' eight tables. Only the patients of the care service
// have them: one patient in ClinicalShare, each with RowsPerPatient rows in every table. Rows are numbered
// in the order they were recorded, a round of visits at a time, so one patient's rows lie spread over the
// table as years of visits leave them, not side by side.
class SyntheticClinical
{
public:
    static constexpr int ClinicalShare = 10;
    static constexpr int RowsPerPatient = 10;

    SyntheticClinical(quint64 seed, qint64 patients);

    static QStringList tables();                       // catalogue names of the eight tables
    static QStringList fields(const QString &table);   // catalogue fields, in the order row() gives them
    qint64 patientsWithRows() const;
    qint64 rows() const { return patientsWithRows() * RowsPerPatient; } // rows of each table
    static qint64 patientCode(qint64 serviceNumber);   // the code of the n-th patient of the service (0-based)
    QVariantList row(const QString &table, qint64 number) const;

private:
    quint64 m_seed;
    qint64 m_patients;
};
