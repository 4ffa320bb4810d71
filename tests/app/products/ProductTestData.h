/*
 * Header-only helpers that seed the produtos, Clientes and crm tables for the product and purchase
 * tests and read rows back for checks. Each insert helper forwards the error pointer to
 * Database::insertRow and returns its result. The patient and purchase values that are not passed
 * in are fixed, so tests can predict every stored field.
 */
#pragma once

#include "data/Database.h"
#include "data/Query.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

// Rows for the product and purchase tests.
namespace ProductTestData {

// One produtos row given as UTF-8 C strings. A negative und means no package-unit column is
// written at all.
struct Product
{
    const char *codBarra;
    const char *descricao;
    double und;
    const char *codClass;
    const char *usoContinuo;
    const char *status;
};

inline bool insertProduct(Data::Database &database, const Product &product, QString *error)
{
    QVariantMap row{{QStringLiteral("CodBarra"), QString::fromUtf8(product.codBarra)},
                    {QStringLiteral("Descricao"), QString::fromUtf8(product.descricao)},
                    {QStringLiteral("CodClass"), QString::fromUtf8(product.codClass)},
                    {QStringLiteral("Usocontinuo"), QString::fromUtf8(product.usoContinuo)},
                    {QStringLiteral("Status"), QString::fromUtf8(product.status)}};
    // For example, und -1 (GLICOSIMETRO in tst_crm) leaves Und_Embalagem out of the row, so the
    // product has no package units.
    if (product.und >= 0)
        row.insert(QStringLiteral("Und_Embalagem"), product.und);
    return database.insertRow(QStringLiteral("produtos"), row, error);
}

// Stops at the first failed insert and returns false. Rows inserted before it stay in the table.
inline bool insertProducts(Data::Database &database, const QList<Product> &products, QString *error)
{
    for (const Product &product : products) {
        if (!insertProduct(database, product, error))
            return false;
    }
    return true;
}

// A patient with its code as given (the table numbers from it on).
inline bool insertPatient(Data::Database &database, int code, const QString &name, QString *error)
{
    // Phone numbers are derived from the code padded to four digits. Code 7 gives "2610-0007" and
    // "90007-0000".
    return database.insertRow(QStringLiteral("Clientes"),
                              {{QStringLiteral("CodCliente"), code},
                               {QStringLiteral("Cliente"), name},
                               {QStringLiteral("Tel1"), QStringLiteral("2610-%1").arg(code, 4, 10, QLatin1Char('0'))},
                               {QStringLiteral("Tel2"), QStringLiteral("9%1-0000").arg(code, 4, 10, QLatin1Char('0'))},
                               {QStringLiteral("DataCadastro"), QDate(2024, 1, 10)}},
                              error);
}

inline bool insertPurchase(Data::Database &database, int patient, const QString &product, const QDate &bought,
                           const QDate &next, QString *error, const QTime &time = QTime(10, 0))
{
    // Every purchase stores Und 30, Qtde 1, Posologia 1 and Numdias 30. The product argument is
    // stored as CodMedicamento and also appears in the description, as in "PRODUTO A".
    return database.insertRow(QStringLiteral("crm"),
                              {{QStringLiteral("CodCliente"), patient},
                               {QStringLiteral("CodMedicamento"), product},
                               {QStringLiteral("Descricao"), QString(QStringLiteral("PRODUTO ") + product)},
                               {QStringLiteral("Und"), 30.0},
                               {QStringLiteral("Qtde"), 1.0},
                               {QStringLiteral("Posologia"), 1.0},
                               {QStringLiteral("Numdias"), 30.0},
                               {QStringLiteral("ProxCompra"), next},
                               {QStringLiteral("DataCompra"), bought},
                               {QStringLiteral("HoraCompra"), time}},
                              error);
}

// Every row of a table as maps, in key order.
inline QList<QVariantMap> rows(Data::Database &database, const QString &table, const QString &order = QString())
{
    // Orders by one column only when given. A failed exec returns an empty list, the same as an
    // empty table.
    QList<QVariantMap> list;
    Data::Query query(database, table);
    if (!order.isEmpty())
        query.orderBy({order});
    if (query.exec()) {
        while (query.next())
            list.append(query.values());
    }
    return list;
}

} // namespace ProductTestData
