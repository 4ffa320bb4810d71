/*
 * Prints one line per stool and urine row. The date takes the first 22 mm. Two equal text columns,
 * each growing downward, share what is left after 28 mm, with gaps between them.
 */
#include "reports/UQRFezesUrina.h"

using namespace Data;

TFormQRFezesUrina::TFormQRFezesUrina(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    buildFrame(QStringLiteral("Exames de Fezes e Urina"));
    useRows(QStringLiteral("FezesUrina"), QStringLiteral("Controle"), {QStringLiteral("Controle")});
    const qreal column = (pageWidth() - 28) / 2;
    addColumns({{"Data", "DataFezesUrina", "dd/mm/yyyy", 0, 22},
                {"Fezes", "Fezes", "", 24, column - 2, Qt::AlignLeft, true},
                {"Urina", "Urina", "", 26 + column, column - 2, Qt::AlignLeft, true}},
               false);
}
