/*
 * Defines three small tables for the cursor tests, creates them together in a test database, and
 * fills them with rows. A test normally starts with CURSOR_TEST_DATABASE, which opens a fresh
 * database for the current backend and then calls create, which hands all three definitions to
 * Schema::createTables at once. Rows are then built as QVariantMap values, usually through pessoa,
 * and written with insertRows. insertRows runs a whole batch in one transaction, so a batch lands
 * completely or not at all.
 */
#pragma once

#include "support/DataTestSupport.h"
#include "data/Schema.h"
#include "data/TableDef.h"

#include <QDate>
#include <QSqlDatabase>
#include <QTime>
#include <QVariantMap>

// Small tables of their own for the cursor tests, so they do not lean on any real layout:
// "Pessoas" (auto-increment key, text and date indexes), "Itens" (hidden key, detail of Pessoas)
// and "Siglas" (text primary key).
namespace CursorFixture {

// The key Codigo is AutoInc, so rows inserted without it get their number from the table.
// iCidadeNome lists Cidade before Nome, so a cursor on that index sorts by city first and by name
// within each city. Alpha fields carry a width, and the other types carry none.
inline Data::TableDef pessoas()
{
    Data::TableDef t;
    t.name = QStringLiteral("Pessoas");
    t.fields = {
        {QStringLiteral("Codigo"), Data::FieldType::AutoInc},
        {QStringLiteral("Nome"), Data::FieldType::Alpha, 30},
        {QStringLiteral("Cidade"), Data::FieldType::Alpha, 20},
        {QStringLiteral("Idade"), Data::FieldType::Short},
        {QStringLiteral("Grupo"), Data::FieldType::Long},
        {QStringLiteral("Nascimento"), Data::FieldType::Date},
        {QStringLiteral("Hora"), Data::FieldType::Time},
        {QStringLiteral("Ativo"), Data::FieldType::Logical},
        {QStringLiteral("Saldo"), Data::FieldType::Money},
        {QStringLiteral("Obs"), Data::FieldType::Memo},
    };
    t.primaryKey = {QStringLiteral("Codigo")};
    t.indexes = {
        {QStringLiteral("iNome"), {QStringLiteral("Nome")}, false},
        {QStringLiteral("iNascimento"), {QStringLiteral("Nascimento")}, false},
        {QStringLiteral("iCidadeNome"), {QStringLiteral("Cidade"), QStringLiteral("Nome")}, false},
    };
    return t;
}

// No primaryKey is set, so rows are told apart only by the table's hidden key. iCodPessoa is not
// unique, so any number of items can point at the same person.
inline Data::TableDef itens()
{
    Data::TableDef t;
    t.name = QStringLiteral("Itens");
    t.fields = {
        {QStringLiteral("CodPessoa"), Data::FieldType::Long},
        {QStringLiteral("Descricao"), Data::FieldType::Alpha, 20},
        {QStringLiteral("Data"), Data::FieldType::Date},
    };
    t.indexes = {{QStringLiteral("iCodPessoa"), {QStringLiteral("CodPessoa")}, false}};
    return t;
}

// The only key is a text field five characters wide, and the table has no further indexes.
inline Data::TableDef siglas()
{
    Data::TableDef t;
    t.name = QStringLiteral("Siglas");
    t.fields = {
        {QStringLiteral("Sigla"), Data::FieldType::Alpha, 5},
        {QStringLiteral("Nome"), Data::FieldType::Alpha, 20},
    };
    t.primaryKey = {QStringLiteral("Sigla")};
    return t;
}

// Returns what Schema::createTables returns, and any message is left in *error.
inline bool create(Data::Database &database, QString *error)
{
    return Data::Schema::createTables(database, {pessoas(), itens(), siglas()}, error);
}

inline bool insertRows(Data::Database &database, const Data::TableDef &table, const QList<QVariantMap> &rows,
                       QString *error)
{
    // Every insertRow below runs on this connection, so they all fall inside the transaction
    // opened here.
    QSqlDatabase connection = database.connection();
    connection.transaction();
    for (const QVariantMap &row : rows) {
        // At the first row that fails, the whole batch is rolled back and the message from
        // insertRow is kept in *error. Earlier rows of the same call are not stored either.
        if (!Data::Schema::insertRow(database, table, row, error)) {
            connection.rollback();
            return false;
        }
    }
    // When every insert succeeded, the result is whatever commit reports.
    return connection.commit();
}

// Nome and Idade are always present, and Idade is 0 when not given. Cidade, Ativo and Nascimento
// are added only when given, so other columns keep their schema defaults. Codigo is never set, so
// the table numbers the row. For example, pessoa("Ana") gives {Nome: "Ana", Idade: 0}. An empty
// but non-null city, QString(""), is still inserted.
inline QVariantMap pessoa(const QString &nome, const QString &cidade = QString(), int idade = 0,
                          const QVariant &ativo = QVariant(), const QDate &nascimento = QDate())
{
    QVariantMap row{{QStringLiteral("Nome"), nome}, {QStringLiteral("Idade"), idade}};
    if (!cidade.isNull())
        row.insert(QStringLiteral("Cidade"), cidade);
    if (!ativo.isNull())
        row.insert(QStringLiteral("Ativo"), ativo);
    if (nascimento.isValid())
        row.insert(QStringLiteral("Nascimento"), nascimento);
    return row;
}

}

// A fresh database for the row's backend with the cursor tables created.
#define CURSOR_TEST_DATABASE(name)                                                    \
    TERVANE_TEST_DATABASE(name);                                                      \
    do {                                                                              \
        QString fixtureError_;                                                        \
        QVERIFY2(CursorFixture::create(name.database(), &fixtureError_), qPrintable(fixtureError_)); \
    } while (false)
