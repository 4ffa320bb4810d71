/*
 * Lists the purchases in table crm whose ProxCompra date falls on a given day, each joined with
 * fields of its patient from Clientes, and counts them. dueOn runs one SELECT over the purchase
 * fields followed by PatientFields. It stores every fetched value in one flat list inside DueRows,
 * together with the field list, a name-to-column map and the database's Dialect. DueRows::value
 * converts a stored value back through that Dialect on request, and countDueOn runs a plain COUNT
 * over the same date column.
 */
#include "data/PurchaseSchedule.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/SchemaNames.h"
#include "data/TableDef.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Data {

using namespace SchemaNames;

namespace PurchaseSchedule {

namespace {

struct Tables
{
    const TableDef &purchases = *Catalog::table(QStringLiteral("crm"));
    const TableDef &patients = *Catalog::table(QStringLiteral("Clientes"));
};

QString dayColumn()
{
    return quoted(column(QStringLiteral("ProxCompra")));
}

bool fail(const QSqlQuery &query, QString *error)
{
    if (error)
        *error = QStringLiteral("A lista de próximas compras não pôde ser lida: %1").arg(query.lastError().text());
    return false;
}

} // namespace

QVariant DueRows::value(qsizetype row, const QString &field) const
{
    // An unknown field or a row outside 0..size()-1 answers an invalid QVariant. Values sit row by
    // row, so with 12 fields, row 2, column 3 is at 2 * 12 + 3 = 27.
    const int column = m_column.value(field, -1);
    if (column < 0 || row < 0 || row >= size())
        return QVariant();
    return m_dialect->fromStorage(m_fields.at(column).type, m_values.at(row * m_fields.size() + column));
}

bool dueOn(Database &database, const QDate &day, DueRows *rows, QString *error, int limit)
{
    const Tables tables;
    const Dialect &dialect = database.dialect();
    // Purchase fields come first and patient fields after. The index alone therefore tells which
    // table alias a column takes, and this order is also the column order of the result.
    QList<FieldDef> fields = tables.purchases.fields;
    for (const QString &name : PatientFields)
        fields.append(*tables.patients.field(name));
    QStringList columns;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const bool ofPatient = i >= tables.purchases.fields.size();
        columns.append((ofPatient ? QStringLiteral("p.") : QStringLiteral("c.")) + quoted(column(fields.at(i).name)));
    }
    const QString patientCode = quoted(column(QStringLiteral("CodCliente")));
    // Rows are sorted by patient code and then by ControleCRM. The LEFT JOIN keeps purchases with
    // no matching patient, whose patient columns then come back null. A limit of 0 or less fetches
    // every row.
    const QString order = dialect.orderTerm(QStringLiteral("c.") + patientCode, false, true) + QStringLiteral(", ")
                          + dialect.orderTerm(QStringLiteral("c.") + quoted(column(QStringLiteral("ControleCRM"))),
                                              false, false);
    // The patient code of a purchase is a number column: as an integer it meets the patients' key.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 c LEFT JOIN %3 p ON p.%4 = CAST(c.%4 AS INTEGER) "
                                       "WHERE c.%5 = ? ORDER BY %6%7")
                            .arg(columns.join(QStringLiteral(", ")), quoted(table(tables.purchases)),
                                 quoted(table(tables.patients)), patientCode, dayColumn(), order,
                                 limit > 0 ? QStringLiteral(" LIMIT %1").arg(limit) : QString());
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return fail(query, error);
    // The day is bound in the dialect's storage form for dates rather than spliced into the SQL
    // text.
    query.addBindValue(dialect.toStorage(FieldType::Date, day));
    if (!query.exec())
        return fail(query, error);

    *rows = DueRows();
    // rows is reset before filling and keeps the address of the database's dialect for later
    // value() calls.
    rows->m_dialect = &dialect;
    for (qsizetype i = 0; i < fields.size(); ++i)
        rows->m_column.insert(fields.at(i).name, int(i));
    const int width = int(fields.size());
    rows->m_fields = std::move(fields);
    // Each result row appends width values in select order, which is the layout value() indexes.
    while (query.next()) {
        for (int i = 0; i < width; ++i)
            rows->m_values.append(query.value(i));
    }
    // A fetch error empties rows again, so a failed read never leaves a partial list behind.
    if (query.lastError().isValid()) {
        *rows = DueRows();
        return fail(query, error);
    }
    return true;
}

// Answers -1 on any failure, filling error when one is given. fail always answers false, so both
// failure branches pick -1.
int countDueOn(Database &database, const QDate &day, QString *error)
{
    const TableDef &purchases = *Catalog::table(QStringLiteral("crm"));
    QSqlQuery query(database.connection());
    if (!query.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(quoted(table(purchases)), dayColumn())))
        return fail(query, error) ? 0 : -1;
    query.addBindValue(database.dialect().toStorage(FieldType::Date, day));
    if (!query.exec() || !query.next())
        return fail(query, error) ? 0 : -1;
    return query.value(0).toInt();
}

} // namespace PurchaseSchedule

} // namespace Data
