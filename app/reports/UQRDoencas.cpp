/*
 * Prints one 48 mm block per disease row of the patient. Each block has a grey heading, the date,
 * the professional found through the row's Crm and UF fields, and an "Outras" memo that grows with
 * its text. Each step adds the height it used to y, so the next part starts below it.
 */
#include "reports/UQRDoencas.h"

using namespace Data;

using namespace Reports;

TFormQRDoencas::TFormQRDoencas(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    buildFrame(QStringLiteral("Doenças"), ReportFrame::CodeCaption::Codigo);
    useRows(QStringLiteral("Doencas"), QStringLiteral("CodCliente"), {QStringLiteral("CodCliente")});
    lookUpProfessional(QStringLiteral("Crm"), QStringLiteral("UF"));

    const qreal width = pageWidth();
    Band &block = addDetail(48);
    DocumentText::greyHeading(block, width, QStringLiteral("Doenca"));
    // Lines start at 7 to clear the grey heading.
    qreal y = 7;
    y += DocumentText::captionAndField(block, 0, y, 22, 40, QStringLiteral("Data:"), QStringLiteral("DataDoenca"),
                                       QStringLiteral("dd/mm/yyyy"));
    y += addProfessionalBlock(block, y);
    DocumentText::label(block, QRectF(0, y, 22, 4.5), QStringLiteral("Outras:"));
    Memo &obs = block.add<Memo>(QRectF(22, y, width - 22, 4.5));
    obs.name = QStringLiteral("Obs");
    obs.field = QStringLiteral("Obs");
    obs.overflow = Memo::Overflow::Grow;
    // The memo's top alignment keeps a long text reading downward from the caption's line as it
    // grows.
    obs.style = DocumentText::style(8, true, Qt::AlignLeft | Qt::AlignTop);
}
