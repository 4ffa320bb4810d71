#pragma once

#include "reports/PrintProcedure.h"

#include <QVariant>
#include <QtGlobal>

#include <memory>

namespace Data {
class Database;
}
class FramedDocument;
class QWidget;

// The framed clinical documents printed from the anamnesis windows, one per record tab.
namespace ClinicalReports {

enum class Document {
    PesoAltura,  // Anamnesis I: weight and height
    Doencas,     // Anamnesis I: diseases
    Hiper,       // Anamnesis I: hypersensitivities
    Obs,         // Anamnesis I: observations
    TipoSangue,  // Anamnesis I: blood type
    Pressao,     // Anamnesis II: blood pressure
    Glicose,     // Anamnesis II: glucose
    Colesterol,  // Anamnesis II: lipid profile
    Acid,        // Anamnesis II: uric acid
    FezesUrina,  // Anamnesis II: stool and urine
    Medic,       // Anamnesis II: medicines
};

// The document's report for the patient `codCliente`, made anew (it reads the data current at this moment).
std::unique_ptr<FramedDocument> create(Document document, Data::Database &database, const QVariant &codCliente);

// Builds the document for the patient `codCliente` and shows the preview modally over `owner`, through
// the print procedure; gives back its page total for the opening window to keep.
PrintProcedure::PageTotal print(Document document, Data::Database &database, const QVariant &codCliente,
                                QWidget *owner);

} // namespace ClinicalReports
