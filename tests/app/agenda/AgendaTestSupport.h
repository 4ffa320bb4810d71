/*
 * Lets the agenda tests seed and inspect the patient table and the visit table straight through
 * the data layer, without going through the windows under test. Every helper takes the database
 * explicitly, so it works on whichever test session it is given. Patients are written with an
 * insert and their generated code is read back by a query. Visits are written and read as whole
 * rows, and patient fields are read by seeking the code on an ordered cursor.
 */
#pragma once

#include "data/Database.h"
#include "data/Query.h"
#include "data/TableCursor.h"

#include <QDate>
#include <QTime>
#include <QVariant>

// Rows of the agenda tests, written and read straight through the data layer.
namespace AgendaTest {

// A patient with a name and two telephones; its code, or 0 when it could not be written.
inline qint64 addPatient(Data::Database &database, const QString &name, QString *error)
{
    // Both telephones are fixed, so every seeded patient has the same two numbers.
    const QVariantMap row{{QStringLiteral("Cliente"), name},
                          {QStringLiteral("Tel1"), QStringLiteral("2610-1111")},
                          {QStringLiteral("Tel2"), QStringLiteral("9999-2222")}};
    if (!database.insertRow(QStringLiteral("Clientes"), row, error))
        return 0;
    Data::Query query(database, QStringLiteral("Clientes"));
    // The lookup matches only the first 50 characters, which is the text the tests expect back for
    // a longer name. With duplicate names, the descending CodCliente order picks the newest row,
    // so a second JOSÉ SOUZA gets its own code rather than the first one's.
    query.where(Data::Condition::equals(QStringLiteral("Cliente"), name.left(50)))
        .orderBy({QStringLiteral("CodCliente")}, Qt::DescendingOrder);
    // Returns 0 both when the query fails and when no row matches, with error set only in the
    // first case.
    return query.exec(error) && query.next() ? query.value(QStringLiteral("CodCliente")).toLongLong() : 0;
}

inline bool addVisit(Data::Database &database, qint64 patient, const QDate &day, const QTime &hour, bool done,
                     QString *error)
{
    const QVariantMap row{{QStringLiteral("Dataconsulta"), day},
                          {QStringLiteral("Horaconsulta"), hour},
                          {QStringLiteral("Codpaciente"), double(patient)},
                          {QStringLiteral("Nome"), QStringLiteral("PACIENTE %1").arg(patient)},
                          {QStringLiteral("Realizada"), done ? QStringLiteral("Sim") : QStringLiteral("Não")}};
    return database.insertRow(QStringLiteral("visitas"), row, error);
}

// Any failure to order, open or find the code returns the placeholder text instead of the field's
// value.
inline QVariant patientValue(Data::Database &database, qint64 patient, const QString &field)
{
    Data::TableCursor patients(database, QStringLiteral("Clientes"));
    if (!patients.setOrderByFields(QStringLiteral("CodCliente")) || !patients.open() || !patients.findKey({patient}))
        return QStringLiteral("<paciente não encontrado>");
    return patients.value(field);
}

struct Visit
{
    QDate day;
    QTime hour;
    qint64 patient = 0;
    QString name;
    QString realizada;
};

// Every visit in date-and-hour order.
inline QList<Visit> visits(Data::Database &database)
{
    QList<Visit> all;
    Data::Query query(database, QStringLiteral("visitas"));
    query.orderBy({QStringLiteral("Dataconsulta"), QStringLiteral("Horaconsulta")});
    // A failed query gives an empty list, just as a table with no visits does.
    if (!query.exec())
        return all;
    while (query.next()) {
        all.append({query.value(QStringLiteral("Dataconsulta")).toDate(), query.value(QStringLiteral("Horaconsulta")).toTime(),
                    qint64(query.value(QStringLiteral("Codpaciente")).toDouble()),
                    query.value(QStringLiteral("Nome")).toString(), query.value(QStringLiteral("Realizada")).toString()});
    }
    return all;
}

} // namespace AgendaTest
