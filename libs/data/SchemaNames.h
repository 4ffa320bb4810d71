#pragma once

#include "data/TableDef.h"

#include <QString>

namespace Data {

// How catalogue names become physical SQL names, the same on both backends:
// tables and columns are the lower-case catalogue names, always double-quoted in SQL;
// a table without a primary key has the hidden surrogate key column "tv_id";
// every text field that is part of an index (the primary key included) has a companion column
// "tv_k_<field>" holding TextFold::fold of its value, and the index is built on the companion,
// so text orders ignore accents and case identically on SQLite and PostgreSQL.
namespace SchemaNames {
inline constexpr auto HiddenKey = "tv_id";
QString table(const TableDef &table);                  // "clientes"
QString column(const QString &field);                  // "codcliente"
QString quoted(const QString &physicalName);           // "\"codcliente\""
bool hasFoldColumn(const TableDef &table, const QString &field);
QString foldColumn(const QString &field);              // "tv_k_cliente"
// The columns that order rows by an index, fold companions in place of text fields,
// ending with the row's unique key so every order is total.
QStringList orderColumns(const TableDef &table, const QStringList &indexFields);
// The fields that identify a row: the primary key, or the hidden key.
QStringList keyColumns(const TableDef &table);
}

namespace TextFold {
// Upper case without accents: "Álvaro" and "ALVARO" give the same text.
QString fold(const QString &text);
}

} // namespace Data
