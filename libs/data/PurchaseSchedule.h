#pragma once

#include "data/TableDef.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace Data {

class Database;
class Dialect;

// The purchases whose next purchase falls on one day, in patient order (then in the order they were
// stored), each with the patient's Cliente, Tel1 and Tel2: one statement, the day bound as a
// parameter and the patients joined in it, so no row costs a look-up of its own.
namespace PurchaseSchedule {

inline const QStringList PatientFields{QStringLiteral("Cliente"), QStringLiteral("Tel1"), QStringLiteral("Tel2")};

class DueRows;

// Every field of crm and the three patient fields per row. limit > 0 reads only that many rows.
// False with the reason on failure.
bool dueOn(Database &database, const QDate &day, DueRows *rows, QString *error, int limit = 0);

// The rows of one selection, kept as the database gave them: a value becomes its field's type when
// it is asked for, so a grid that paints a screen of a day's thousands of rows converts that screen.
// Reads through the database's dialect, which must outlive it.
class DueRows
{
public:
    qsizetype size() const { return m_fields.isEmpty() ? 0 : m_values.size() / m_fields.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    // A field of crm or of PatientFields (no value for a purchase whose patient is gone); an
    // invalid variant for another name or a row out of range.
    QVariant value(qsizetype row, const QString &field) const;

private:
    friend bool dueOn(Database &, const QDate &, DueRows *, QString *, int);

    const Dialect *m_dialect = nullptr;
    QList<FieldDef> m_fields; // in the order of the columns read
    QHash<QString, int> m_column;
    QVariantList m_values; // one row after the other
};

// How many purchases are due that day; -1 with the reason on failure.
int countDueOn(Database &database, const QDate &day, QString *error);

} // namespace PurchaseSchedule

} // namespace Data
