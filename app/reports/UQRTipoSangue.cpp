#include "reports/UQRTipoSangue.h"

TFormQRTipoSangue::TFormQRTipoSangue(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    buildFrame(QStringLiteral("Tipo Sanguíneo: ") + patient(QStringLiteral("TipoSangue")).toString());
    addPatientBody(QStringLiteral("ObsTipoSangue"));
}
