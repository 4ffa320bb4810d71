/*
 * Maps each clinical document kind to its report class and prints it. create builds the report for
 * one patient from the database, and print builds a new one through create and hands it to the
 * report's own print, which shows the preview over the owner and returns the page total. A
 * document value that matches no case yields no report and an empty page total, so nothing is
 * shown.
 */
#include "reports/ClinicalReports.h"

#include "reports/UQRAcid.h"
#include "reports/UQRColesterol.h"
#include "reports/UQRDoencas.h"
#include "reports/UQRFezesUrina.h"
#include "reports/UQRGlicose.h"
#include "reports/UQRHiper.h"
#include "reports/UQRMedic.h"
#include "reports/UQRObs.h"
#include "reports/UQRPesoAltura.h"
#include "reports/UQRPressao.h"
#include "reports/UQRTipoSangue.h"

using namespace Data;

namespace ClinicalReports {

std::unique_ptr<FramedDocument> create(Document document, Database &database, const QVariant &codCliente)
{
    // Every case passes the same database and patient code, and each report reads its rows when it
    // is constructed.
    switch (document) {
    case Document::PesoAltura:
        return std::make_unique<TFormQRPesoAltura>(database, codCliente);
    case Document::Doencas:
        return std::make_unique<TFormQRDoencas>(database, codCliente);
    case Document::Hiper:
        return std::make_unique<TFormQRHiper>(database, codCliente);
    case Document::Obs:
        return std::make_unique<TFormQRObs>(database, codCliente);
    case Document::TipoSangue:
        return std::make_unique<TFormQRTipoSangue>(database, codCliente);
    case Document::Pressao:
        return std::make_unique<TFormQRPressao>(database, codCliente);
    case Document::Glicose:
        return std::make_unique<TFormQRGlicose>(database, codCliente);
    case Document::Colesterol:
        return std::make_unique<TFormQRColesterol>(database, codCliente);
    case Document::Acid:
        return std::make_unique<TFormQRAcid>(database, codCliente);
    case Document::FezesUrina:
        return std::make_unique<TFormQRFezesUrina>(database, codCliente);
    case Document::Medic:
        return std::make_unique<TFormQRMedic>(database, codCliente);
    }
    // Reached only by a value outside the enum's named cases, since each named case returns.
    return nullptr;
}

PrintProcedure::PageTotal print(Document document, Database &database, const QVariant &codCliente, QWidget *owner)
{
    // A new report for every print, so it reads the data current at this moment.
    if (const std::unique_ptr<FramedDocument> report = create(document, database, codCliente))
        return report->print(owner);
    // No report could be made, so the caller gets an empty page total and keeps nothing.
    return std::nullopt;
}

} // namespace ClinicalReports
