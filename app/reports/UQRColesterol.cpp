/*
 * Prints one detail block per cholesterol row. On the left are the exam date, the serum aspect,
 * six lipid values each followed by the patient's tolerable range, the person responsible and the
 * laboratory. On the right a notes memo grows with its text. Each range is computed at render time
 * from the patient's record, using the analyte's prefix to find its two limit fields.
 */
#include "reports/UQRColesterol.h"

using namespace Data;

using namespace Reports;

namespace {

struct Analyte
{
    const char *caption;
    const char *field;
    const char *reference; // the patient's tolerable range: <prefix>Toleravel1 a <prefix>Toleravel2
};

// Entries print in this order, and the position of each, counted from one, names its range element
// Ref1 to Ref6.
const Analyte Analytes[] = {
    {"Colesterol total:", "Colesterol", "CT"}, {"Triglicerídeos:", "Triglicerideos", "Tri"},
    {"HDL:", "Hdl", "HDL"},                    {"Lipídeos:", "Lipideos", "Lip"},
    {"VLDL:", "Vldl", "VLDL"},                 {"LDL:", "Ldl", "LDL"},
};

constexpr qreal LineMm = 4.5;

}

QString TFormQRColesterol::referenceText(const QVariant &from, const QVariant &to)
{
    return QStringLiteral("( ") + formatValue(from, QString()) + QStringLiteral(" a ") + formatValue(to, QString())
           + QStringLiteral(" )");
}

TFormQRColesterol::TFormQRColesterol(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    buildFrame(QStringLiteral("Colesterol"));
    useRows(QStringLiteral("Colesterol"), QStringLiteral("Controle"), {QStringLiteral("Controle")});

    const qreal width = pageWidth();
    const qreal right = 118;
    // Room for ten lines of 4.5 mm plus 2 mm above and below, 49 mm in all. The lines are: date,
    // aspect, six analytes, responsible and laboratory.
    Band &block = addDetail(2 + 10 * LineMm + 2);
    block.ruleBelow = true;
    qreal y = 1;
    DocumentText::label(block, QRectF(0, y, 36, LineMm), QStringLiteral("Data do exame:"), DocumentText::style(8, true));
    DocumentText::field(block, QRectF(36, y, 40, LineMm), QStringLiteral("DataColesterol"), DocumentText::style(8, true),
                        QStringLiteral("dd/mm/yyyy"));
    y += LineMm;
    // captionAndField returns the height it used, which moves y down; the analyte loop below
    // ignores that result and steps by LineMm.
    y += DocumentText::captionAndField(block, 0, y, 36, right - 38, QStringLiteral("Aspecto do soro:"),
                                       QStringLiteral("Aspecto"));
    int number = 1;
    for (const Analyte &analyte : Analytes) {
        DocumentText::captionAndField(block, 0, y, 36, 18, QString::fromUtf8(analyte.caption),
                                      QString::fromLatin1(analyte.field));
        const QString prefix = QString::fromLatin1(analyte.reference);
        // The range starts at 56, after the 36 mm caption, the 18 mm value and a 2 mm gap. It
        // stops 2 mm short of the notes column at 118.
        auto &ref = block.add<ComputedText>(QRectF(56, y, right - 58, LineMm));
        ref.name = QStringLiteral("Ref%1").arg(number++);
        ref.style = DocumentText::style(8, false);
        // The prefix is captured by value because the text is produced at render time, after this
        // constructor has returned.
        ref.text = [this, prefix](const RenderContext &) {
            return referenceText(patient(prefix + QStringLiteral("Toleravel1")),
                                 patient(prefix + QStringLiteral("Toleravel2")));
        };
        y += LineMm;
    }
    y += DocumentText::captionAndField(block, 0, y, 36, right - 38, QStringLiteral("Responsável pelo exame:"),
                                       QStringLiteral("Responsavel"));
    DocumentText::captionAndField(block, 0, y, 36, right - 38, QStringLiteral("Laboratório:"),
                                  QStringLiteral("Laboratorio"));

    DocumentText::label(block, QRectF(right, 1, width - right, LineMm), QStringLiteral("Observações"),
                        DocumentText::style(8, true, Qt::AlignCenter))
        .name = QStringLiteral("lbObservacoes");
    const qreal underline = (width - right) / 2;
    // A short 20 mm rule centred under the "Observações" caption, just above the memo.
    block.add<Reports::Line>(QRectF(right + underline - 10, 1 + LineMm - 0.5, 20, 0)).widthMm = 0.15;
    Memo &obs = block.add<Memo>(QRectF(right, 1 + LineMm + 0.5, width - right, LineMm));
    obs.name = QStringLiteral("Observacao");
    obs.field = QStringLiteral("Observacao");
    // The memo starts one line tall and grows downward with long notes.
    obs.overflow = Memo::Overflow::Grow;
    obs.style = DocumentText::style(8, false, Qt::AlignLeft | Qt::AlignTop);
}
