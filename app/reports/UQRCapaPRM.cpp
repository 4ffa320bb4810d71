/*
 * Builds the drug-related-problem cover. A large title sits in a 20 mm box ending 2 mm above the
 * band's middle. A smaller subtitle starts at the middle. Both are centred across the page width.
 */
#include "reports/UQRCapaPRM.h"

using namespace Data;

TFormQRCapaPRM::TFormQRCapaPRM(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    Reports::Band &page = buildCover();
    const qreal middle = page.heightMm / 2;
    DocumentText::label(page, QRectF(0, middle - 22, pageWidth(), 20), QStringLiteral("PRM"),
                        DocumentText::style(36, true, Qt::AlignCenter))
        .name = QStringLiteral("Titulo");
    DocumentText::label(page, QRectF(0, middle, pageWidth(), 12), QStringLiteral("Problemas Relacionados a Medicamentos"),
                        DocumentText::style(20, true, Qt::AlignCenter))
        .name = QStringLiteral("Subtitulo");
}
