/*
 * Builds the header and footer that every patient document shares. FrameTexts::from turns the
 * pharmacist's identity into printed strings, and PatientBox::read pulls the patient fields
 * through a lookup. ReportFrame::build then sets up the A4 page and adds two bands to the report.
 * Positions are millimetres from a band's top left, and each row is a ruled 5 mm strip. Cell edges
 * sit a fixed distance from the right edge, so extra page width goes to the left-hand cells.
 * Captions have fixed widths, and each value runs to 1 mm short of the next rule.
 */
#include "reports/ReportFrame.h"

#include "data/FarmaIdentidade.h"
#include "reportengine/Report.h"
#include "reportengine/ReportLabels.h"

using namespace Data;

using namespace Reports;

FrameTexts FrameTexts::from(const FarmaIdentidade &identity)
{
    FrameTexts texts;
    // A Titulo of "0" gives "Dr. "; anything else, empty included, gives "Dra. ".
    texts.FarmaResp = (identity.Titulo == QLatin1String("0") ? QStringLiteral("Dr. ") : QStringLiteral("Dra. "))
                      + identity.Nome;
    texts.CRFUF = identity.CRF + QLatin1Char('-') + identity.UF;
    texts.FarmaTel1 = identity.Tel1;
    texts.FarmaTel2 = identity.Tel2;
    texts.FarmaEmail = identity.Email;
    // The footer's labels are separate named items, so they get their own copies. CRFUF2 adds the
    // "CRF: " caption, e.g. "CRF: 1234-XX".
    texts.FarmaResp2 = texts.FarmaResp;
    texts.CRFUF2 = QStringLiteral("CRF: ") + texts.CRFUF;
    texts.FarmaCPF = formatFarmaCPF(identity.CPF);
    return texts;
}

QString formatFarmaCPF(const QString &cpf)
{
    // Pieces are cut by position with mid(), which yields an empty string past the end.
    // "12345678901" gives "CPF: 123.456.789-01" and "1234" gives "CPF: 123.4.-"; characters past
    // the eleventh are dropped. The cut positions assume bare digits with no punctuation.
    return QStringLiteral("CPF: ") + cpf.mid(0, 3) + QLatin1Char('.') + cpf.mid(3, 3) + QLatin1Char('.')
           + cpf.mid(6, 3) + QLatin1Char('-') + cpf.mid(9, 2);
}

PatientBox PatientBox::read(const std::function<QVariant(const QString &)> &value)
{
    PatientBox box;
    box.Cliente = value(QStringLiteral("Cliente")).toString();
    // Kept as a QVariant so the box can format it with a zero-padded pattern when it is laid out.
    box.CodCliente = value(QStringLiteral("CodCliente"));
    box.Tel1 = value(QStringLiteral("Tel1")).toString();
    box.Tel2 = value(QStringLiteral("Tel2")).toString();
    box.Email = value(QStringLiteral("Email")).toString();
    return box;
}

namespace {

// Each box row is 5 mm tall, so a two-row box is 10 mm.
constexpr qreal RowHeight = 5;
const TextStyle Plain = style(8, false);
const TextStyle Bold = style(8, true);

// A ruled row of the boxes: its outline and the rules between its cells.
void addRuledRow(Band &band, qreal top, qreal width, const QList<qreal> &cellEdges)
{
    // The outline spans the full width; each cell edge is a zero-width vertical line the height of
    // the row.
    band.add<Shape>(QRectF(0, top, width, RowHeight));
    for (qreal x : cellEdges)
        band.add<Line>(QRectF(x, top, 0, RowHeight));
}

struct Cell
{
    QString captionName;
    QString caption;
    qreal captionWidth;
};

// A caption in plain type followed by its bold values, from `left`; returns where the values start.
qreal addCaption(Band &band, qreal left, qreal top, const Cell &cell)
{
    // The caption starts 1 mm in from left, so left 0 with width 13 puts the values at 14 mm.
    addLabel(band, cell.captionName, QRectF(left + 1, top, cell.captionWidth, RowHeight), cell.caption, Plain);
    return left + 1 + cell.captionWidth;
}

void addPatientBox(Band &band, qreal top, qreal width, const PatientBox &patient, ReportFrame::CodeCaption codeCaption)
{
    // Edges are measured from the right. With a 190 mm width the code cell starts at 120 mm and
    // the page cell at 155 mm, which leaves the name 14 to 119 mm.
    const qreal codeEdge = width - 70;
    const qreal pageEdge = width - 35;
    addRuledRow(band, top, width, {codeEdge, pageEdge});
    qreal x = addCaption(band, 0, top, {QStringLiteral("lbPaciente"), QStringLiteral("Paciente:"), 13});
    addLabel(band, QStringLiteral("Cliente"), QRectF(x, top, codeEdge - x - 1, RowHeight), patient.Cliente, Bold);
    const bool prontuario = codeCaption == ReportFrame::CodeCaption::Prontuario;
    // "Prontuário:" is longer than "Código:", so it gets 16 mm instead of 12, which pushes the
    // code value right.
    x = addCaption(band, codeEdge, top,
                   {QStringLiteral("lbCodigo"), prontuario ? QStringLiteral("Prontuário:") : QStringLiteral("Código:"),
                    prontuario ? 16.0 : 12.0});
    addLabel(band, QStringLiteral("CodCliente"), QRectF(x, top, pageEdge - x - 1, RowHeight),
             formatValue(patient.CodCliente, QStringLiteral("00000")), Bold);
    x = addCaption(band, pageEdge, top, {QStringLiteral("lbPagina"), QStringLiteral("Página:"), 11});
    auto &numPag = band.add<ComputedText>(QRectF(x, top, width - x - 1, RowHeight));
    numPag.name = QStringLiteral("NumPag");
    numPag.style = Bold;
    // Evaluated as each page is drawn, from the context's page number and page total, e.g. "3/7".
    numPag.text = [](const RenderContext &context) {
        return QStringLiteral("%1/%2").arg(context.pageNumber).arg(context.pageCount);
    };

    // The second row starts where the first ends.
    const qreal secondRow = top + RowHeight;
    const qreal emailEdge = width - 90;
    addRuledRow(band, secondRow, width, {emailEdge});
    x = addCaption(band, 0, secondRow, {QStringLiteral("lbTelefones"), QStringLiteral("Telefones:"), 14});
    // Two fixed 25 mm phone cells with a 1 mm gap between them; whatever is left up to the e-mail
    // edge stays blank.
    addLabel(band, QStringLiteral("Tel1"), QRectF(x, secondRow, 25, RowHeight), patient.Tel1, Bold);
    addLabel(band, QStringLiteral("Tel2"), QRectF(x + 26, secondRow, 25, RowHeight), patient.Tel2, Bold);
    x = addCaption(band, emailEdge, secondRow, {QStringLiteral("lbEmail"), QStringLiteral("E-mail:"), 10});
    addLabel(band, QStringLiteral("Email"), QRectF(x, secondRow, width - x - 1, RowHeight), patient.Email, Bold);
}

void addPharmacistBox(Band &band, qreal top, qreal width, const FrameTexts &pharmacist)
{
    // A fixed 60 mm CRF-UF cell on the right; the name takes the rest of the row.
    const qreal crfEdge = width - 60;
    addRuledRow(band, top, width, {crfEdge});
    qreal x = addCaption(band, 0, top, {QStringLiteral("lbFarmaceutico"), QStringLiteral("Farmacêutico:"), 19});
    addLabel(band, QStringLiteral("FarmaResp"), QRectF(x, top, crfEdge - x - 1, RowHeight), pharmacist.FarmaResp, Bold);
    x = addCaption(band, crfEdge, top, {QStringLiteral("lbCRFUF"), QStringLiteral("CRF-UF:"), 12});
    addLabel(band, QStringLiteral("CRFUF"), QRectF(x, top, width - x - 1, RowHeight), pharmacist.CRFUF, Bold);

    const qreal secondRow = top + RowHeight;
    const qreal emailEdge = width - 90;
    addRuledRow(band, secondRow, width, {emailEdge});
    x = addCaption(band, 0, secondRow, {QStringLiteral("lbFarmaTelefones"), QStringLiteral("Telefones:"), 14});
    addLabel(band, QStringLiteral("FarmaTel1"), QRectF(x, secondRow, 25, RowHeight), pharmacist.FarmaTel1, Bold);
    addLabel(band, QStringLiteral("FarmaTel2"), QRectF(x + 26, secondRow, 25, RowHeight), pharmacist.FarmaTel2, Bold);
    x = addCaption(band, emailEdge, secondRow, {QStringLiteral("lbFarmaEmail"), QStringLiteral("E-mail:"), 10});
    addLabel(band, QStringLiteral("FarmaEmail"), QRectF(x, secondRow, width - x - 1, RowHeight),
             pharmacist.FarmaEmail, Bold);
}

void addTitleBar(Band &band, qreal top, qreal width, const QString &title, Qt::Alignment alignment)
{
    // An 8 mm grey strip across the full width, drawn with no outline.
    const QRectF bar(0, top, width, 8);
    auto &shade = band.add<Shape>(bar);
    shade.name = QStringLiteral("TituloFundo");
    shade.fill = QColor(223, 223, 223);
    shade.outline = Qt::transparent;
    // The label is inset 2 mm at each side. The caller's horizontal alignment is combined with
    // vertical centring, and the text size is raised to 12 pt.
    Label &label = addLabel(band, QStringLiteral("Titulo"), bar.adjusted(2, 0, -2, 0), title, Bold);
    label.style.pointSize = 12;
    label.style.alignment = alignment | Qt::AlignVCenter;
}

void addSignature(Band &band, qreal width, const FrameTexts &pharmacist)
{
    const qreal lineWidth = 80;
    // An 80 mm signature line, centred and 4 mm below the footer's top; with a width of 190 it
    // runs from 55 to 135 mm.
    band.add<Line>(QRectF((width - lineWidth) / 2, 4, lineWidth, 0)).name = QStringLiteral("Assinatura");
    qreal top = 5;
    // The three texts stack 4 mm apart at 5, 9 and 13 mm, so the last one ends at 17 mm, inside
    // the 20 mm footer.
    for (const auto &[name, text] : {std::pair{QStringLiteral("FarmaResp2"), pharmacist.FarmaResp2},
                                     std::pair{QStringLiteral("CRFUF2"), pharmacist.CRFUF2},
                                     std::pair{QStringLiteral("FarmaCPF"), pharmacist.FarmaCPF}}) {
        addLabel(band, name, QRectF(0, top, width, 4), text, Plain).style.alignment = Qt::AlignCenter;
        top += 4;
    }
}

}

ReportFrame::Bands ReportFrame::build(Report &report, const FrameTexts &pharmacist, const PatientBox &patient,
                                      const QString &title, CodeCaption codeCaption, Qt::Alignment titleAlignment)
{
    report.page.paper = QPageSize::A4;
    // Margins are 10 mm left, top and right and 20 mm at the bottom. The printable width left
    // after them drives every horizontal position below.
    report.page.marginsMm = QMarginsF(10, 10, 10, 20);
    const qreal width = report.page.printableMm().width();

    // Header layout: patient box 0–10 mm, a 2 mm gap, pharmacist box 12–22 mm, another 2 mm gap,
    // then the title bar 24–32 mm, all inside the 33 mm band.
    Band &header = report.addBand(Band::Kind::PageHeader, HeaderHeightMm);
    addPatientBox(header, 0, width, patient, codeCaption);
    addPharmacistBox(header, 2 * RowHeight + 2, width, pharmacist);
    addTitleBar(header, 4 * RowHeight + 4, width, title, titleAlignment);

    Band &footer = report.addBand(Band::Kind::PageFooter, FooterHeightMm);
    addSignature(footer, width, pharmacist);
    // Hands back the two bands just added, so the caller can add its own items to them.
    return {&header, &footer};
}
