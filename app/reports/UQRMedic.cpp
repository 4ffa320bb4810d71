/*
 * Lays out the medicines document as one detail block per Medicamentos row, ordered by Controle,
 * then date, then Aux, under a frame whose code caption is Codigo. The block stacks a grey
 * heading, three caption-and-field lines, a clipped observation box and the professional block
 * looked up by CRM and UF. Each step advances y by the height it used, and the block's own height
 * is set last from that final y.
 */
#include "reports/UQRMedic.h"

using namespace Data;

using namespace Reports;

TFormQRMedic::TFormQRMedic(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    buildFrame(QStringLiteral("Medicamentos"), ReportFrame::CodeCaption::Codigo);
    // Medicines of one date print in the order in which they were entered (Aux).
    useRows(QStringLiteral("Medicamentos"), QStringLiteral("Controle"),
            {QStringLiteral("Controle"), QStringLiteral("DataMedicamentos"), QStringLiteral("Aux")});
    lookUpProfessional(QStringLiteral("CRM"), QStringLiteral("UF"));

    const qreal width = pageWidth();
    Band &block = addDetail(10);
    DocumentText::greyHeading(block, width, QStringLiteral("Medicamento"));
    // The first line starts 7 down, below the heading. Each captionAndField returns the height of
    // its line, so the next line starts under it.
    qreal y = 7;
    for (const auto &[caption, field, format] :
         {std::tuple{"Data:", "DataMedicamentos", "dd/mm/yyyy"}, std::tuple{"Posologia:", "Posologia", ""},
          std::tuple{"Como usa:", "ComoUsa", ""}})
        y += DocumentText::captionAndField(block, 0, y, 22, width - 22, QString::fromUtf8(caption),
                                           QString::fromLatin1(field), QString::fromLatin1(format));
    // The observation keeps a box of four lines; a longer text is cut there.
    DocumentText::label(block, QRectF(0, y, 22, 4.5), QStringLiteral("Observações:"));
    Memo &obs = block.add<Memo>(QRectF(22, y + 0.5, width - 22, 0));
    obs.name = QStringLiteral("Observacao");
    obs.field = QStringLiteral("Observacao");
    obs.overflow = Memo::Overflow::Clip;
    obs.style = DocumentText::style(8, false, Qt::AlignLeft | Qt::AlignTop);
    // The memo is created with zero height and sized here to four times its own font's line
    // spacing, so the clip falls after the fourth line.
    obs.geometryMm.setHeight(4 * PageText(obs.style.font()).lineSpacingMm());
    y += obs.geometryMm.height() + 1.5;
    y += addProfessionalBlock(block, y);
    // Set last because the content height is known only now; this leaves 2 of margin under the
    // professional block.
    block.heightMm = y + 2;
}
