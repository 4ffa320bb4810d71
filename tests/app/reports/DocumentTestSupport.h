#pragma once

#include "data/Database.h"
#include "data/FarmaIdentidade.h"
#include "data/Query.h"
#include "support/PrintedText.h"

#include <QtTest>

// Helpers of the patient-document tests.
namespace DocumentTestSupport {

inline int codeOf(Data::Database &database, const QString &name)
{
    Data::Query query(database, QStringLiteral("Clientes"));
    query.where(Data::Condition::equals(QStringLiteral("Cliente"), name));
    return query.exec() && query.next() ? query.value(QStringLiteral("CodCliente")).toInt() : -1;
}

// The pharmacist of these tests, without telephones or e-mail, in the settings of the data location in
// use (each test database has its own settings folder).
inline void saveIdentity()
{
    Data::FarmaIdentidade farma;
    farma.Titulo = QStringLiteral("0");
    farma.Nome = QStringLiteral("ANA LIMA");
    farma.CRF = QStringLiteral("4321");
    farma.UF = QStringLiteral("RJ");
    farma.CPF = QStringLiteral("52998224725");
    QVERIFY(farma.save());
}

inline QStringList allTexts(const Reports::PageStore &pages)
{
    QStringList texts;
    for (const Reports::Page &page : pages.pages())
        texts += PrintedText::plain(page);
    return texts;
}

} // namespace DocumentTestSupport
