#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace Data {
class Database;
}
class QueryDataSource;

namespace Reports {
class DataSource;
}

// The patients a listing or a label sheet is about: every patient in name order (index 0), or the disease
// records of one of the five diseases in patient-code order (1 to 5), each with its patient's name,
// telephones, date of entry and address looked up.
class PatientSelection
{
public:
    static QStringList items(); // as the filter window offers them, index 0 first
    static int count();

    // An index outside 0..count()-1 is taken as 0.
    PatientSelection(Data::Database &database, int index);
    ~PatientSelection();

    int index() const { return m_index; }
    QString disease() const; // the exact Doenca compared with; empty for index 0
    QString listTitle() const;
    QString labelTitle() const;
    // The field of the patient's state: disease rows carry their own UF (the council's), so the
    // patient's is named UFCliente there.
    QString stateField() const;

    // Reads the first rows once: a failure (a missing table, say) is told before any report is made.
    bool open(QString *error);
    Reports::DataSource &rows();
    // Rows walked by the last pass of a report.
    int rowsRead() const;

private:
    int m_index = 0;
    std::unique_ptr<QueryDataSource> m_rows;
};
