/*
 * Builds the hypersensitivity document: a frame titled Hipersensibilidades, with the patient's
 * Hipersensibilidade field as its body.
 */
#include "reports/UQRHiper.h"

using namespace Data;

TFormQRHiper::TFormQRHiper(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    buildFrame(QStringLiteral("Hipersensibilidades"));
    addPatientBody(QStringLiteral("Hipersensibilidade"));
}
