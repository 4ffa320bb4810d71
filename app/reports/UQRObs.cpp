/*
 * Builds the observations document: a frame titled Observações, with the patient's Observacoes
 * field as its body.
 */
#include "reports/UQRObs.h"

using namespace Data;

TFormQRObs::TFormQRObs(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    buildFrame(QStringLiteral("Observações"));
    addPatientBody(QStringLiteral("Observacoes"));
}
