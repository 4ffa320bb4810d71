#pragma once

#include "data/Condition.h"
#include "data/TableDef.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Data {

class Database;

// A read-only listing of all fields of one table, in a chosen order, under a condition.
// Rows are read forward only, one at a time, so a report can walk any number of them; other
// statements on the same Database may run meanwhile (lookups, writes). Where the backend would
// drop a pending result for them, the rows come through a connection of the query's own, opened
// by exec() and closed at the end of the rows: they are then the committed rows as of exec(),
// without changes of the session's transaction that are still open.
//
//     Query q(database, "Clientes");
//     q.where(Condition::monthOf("DataNasc", 5)).orderBy({"Cliente"});
//     if (!q.exec(&error)) ...
//     while (q.next()) use(q.value("Cliente"));
class Query
{
public:
    Query(Database &database, const QString &table); // a catalogue table
    Query(Database &database, const TableDef &table);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Appends fields to the order; text fields with a fold companion order without regard to
    // accents and case. The row's key ends every order.
    Query &orderBy(const QStringList &fields, Qt::SortOrder order = Qt::AscendingOrder);
    Query &where(const Condition &condition);

    bool exec(QString *error = nullptr);
    // False at the end of the rows and when reading fails; lastError() then says why.
    bool next();
    // The current row's value of a catalogue field, as the program's type (QString, int,
    // double, QDate, QTime, bool); invalid for an unknown field.
    QVariant value(const QString &field) const;
    QVariantMap values() const;

    // Rows that the condition selects, without reading them.
    int count(QString *error = nullptr);

    QString lastError() const { return m_error; }

    // Closes the read connections kept for a session's next listings; before the session goes.
    static void closeReadConnections(const QString &sessionConnection);

private:
    bool buildFilter(QString *sql, QVariantList *bound);
    bool run(QSqlQuery &query, const QSqlDatabase &connection, const QString &select, bool ordered);
    bool openReadConnection(QSqlDatabase *connection);
    void finish();
    QVariant valueAt(qsizetype fieldIndex) const;
    bool fail(const QString &text, QString *error);

    Database &m_database;
    TableDef m_table;
    bool m_known = true;
    QStringList m_order;
    QList<bool> m_descending;
    Condition m_condition;
    QSqlQuery m_query;
    QString m_ownConnection; // name of the connection the rows come through, when not the session's
    QList<int> m_columns; // result column of each field
    QString m_error;
};

} // namespace Data
