/*
 * Builds the anamnesis folder cover: the cover band with one large bold word, its 20 mm box
 * centred on the band's height and spanning the page width.
 */
#include "reports/UQRCapaAnamnese.h"

using namespace Data;

TFormQRCapaAnamnese::TFormQRCapaAnamnese(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    Reports::Band &page = buildCover();
    DocumentText::label(page, QRectF(0, page.heightMm / 2 - 10, pageWidth(), 20), QStringLiteral("Anamnese"),
                        DocumentText::style(36, true, Qt::AlignCenter))
        .name = QStringLiteral("Titulo");
}
