/*
 * Builds the blood-type document: the title appends the patient's TipoSangue as text, and the body
 * is the ObsTipoSangue field.
 */
#include "reports/UQRTipoSangue.h"

using namespace Data;

TFormQRTipoSangue::TFormQRTipoSangue(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    buildFrame(QStringLiteral("Tipo Sanguíneo: ") + patient(QStringLiteral("TipoSangue")).toString());
    addPatientBody(QStringLiteral("ObsTipoSangue"));
}
