/*
 * Lays out address labels three across on Letter paper. addressOf reads a row's address fields,
 * Address::text joins them into five lines, and build adds one detail band whose three memos are
 * filled from consecutive rows just before the band prints.
 */
#include "reports/LabelSheet.h"

#include "reportengine/Report.h"

using namespace Reports;

namespace LabelSheet {

QString Address::text() const
{
    // Five lines: name; street, number and complement; district; city and state; postcode. Empty
    // parts still leave their separators.
    return QStringList{Cliente,
                       Endereco + QStringLiteral(", ") + Numero + QLatin1Char(' ') + Complemento,
                       Bairro,
                       Cidade + QStringLiteral(" - ") + UF,
                       QStringLiteral("CEP: ") + CEP}
        .join(QLatin1Char('\n'));
}

Address addressOf(const DataSource &row, const QString &stateField)
{
    const auto text = [&row](const QString &field) { return row.value(field).toString(); };
    return {text(QStringLiteral("Cliente")), text(QStringLiteral("Endereco")), text(QStringLiteral("Numero")),
            text(QStringLiteral("Complemento")), text(QStringLiteral("Bairro")), text(QStringLiteral("Cidade")),
            text(stateField), text(QStringLiteral("CEP"))};
}

void build(Report &report, std::function<QString(const DataSource &row)> labelText)
{
    report.page.paper = QPageSize::Letter;
    report.page.marginsMm = QMarginsF(6.35, 12.7, 3.175, 12.7);
    // An empty source prints no page.
    report.printIfEmpty = false;

    Band &band = report.addBand(Band::Kind::Detail, RowHeightMm);
    QList<Memo *> labels;
    for (int j = 0; j < 3; ++j) {
        Memo &memo = band.add<Memo>(QRectF(LabelLeftMm[j], LabelTopMm, LabelWidthMm, LabelHeightMm));
        memo.name = QStringLiteral("Etiqueta%1").arg(j + 1);
        memo.overflow = Memo::Overflow::Clip;
        memo.wordWrap = true;
        memo.style.alignment = Qt::AlignLeft | Qt::AlignTop;
        labels.append(&memo);
    }

    // All three labels are cleared first, so a last band with only one or two rows left prints the
    // rest blank. The source moves on after the first and second labels only: rows 1 to 3 fill one
    // band, and the engine's own step brings row 4.
    band.beforePrint = [labels, labelText = std::move(labelText)](Band &, RenderContext &context) {
        for (Memo *memo : labels)
            memo->text.clear();
        DataSource *data = context.data;
        for (int j = 0; j < 3 && data && !data->eof(); ++j) {
            labels.at(j)->text = labelText(*data);
            // The engine moves past the band's last row itself.
            if (j < 2)
                data->next();
        }
        return true;
    };
}

} // namespace LabelSheet
