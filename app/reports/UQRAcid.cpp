/*
 * Prints one line per uric acid row of the patient, with the date, three right-aligned results and
 * a notes column that starts at 100 and ends at the page's right edge.
 */
#include "reports/UQRAcid.h"

using namespace Data;

TFormQRAcid::TFormQRAcid(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    buildFrame(QStringLiteral("Ácido Úrico"));
    useRows(QStringLiteral("AcidoUrico"), QStringLiteral("Controle"), {QStringLiteral("Controle")});
    addColumns({{"Data", "DataAcido", "dd/mm/yyyy", 0, 22},
                {"Ácido úrico", "AcidoUrico", "", 24, 22, Qt::AlignRight},
                {"Creatinina", "Creatinina", "", 48, 22, Qt::AlignRight},
                {"Uréia", "Ureia", "", 72, 22, Qt::AlignRight},
                {"Observações", "Observacao", "", 100, pageWidth() - 100, Qt::AlignLeft, true}},
               false);
}
