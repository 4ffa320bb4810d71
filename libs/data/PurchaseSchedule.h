#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

class Database;

// The purchases whose next purchase falls on one day, in patient order (then in the order they were
// stored), each with the patient's Cliente, Tel1 and Tel2: one statement, the day bound as a
// parameter and the patients joined in it, so no row costs a look-up of its own.
namespace PurchaseSchedule {

inline const QStringList PatientFields{QStringLiteral("Cliente"), QStringLiteral("Tel1"), QStringLiteral("Tel2")};

// Every field of crm and the three patient fields per row (no value for a purchase whose patient is
// gone). limit > 0 reads only that many rows. False with the reason on failure.
bool dueOn(Database &database, const QDate &day, QList<QVariantMap> *rows, QString *error, int limit = 0);
// How many purchases are due that day; -1 with the reason on failure.
int countDueOn(Database &database, const QDate &day, QString *error);

} // namespace PurchaseSchedule
