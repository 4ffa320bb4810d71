/*
 * Builds the one-page A4 authorization form. A single title band holds two copies of the patient's
 * consent text, each with the patient's data, the pharmacist's data and two signature lines,
 * separated by a dotted cut line. addCopy draws one copy at a given top offset. The Copy value
 * changes only the separators in the address and telephone lines. Both copies read the patient
 * through patient() and the pharmacist through FarmaIdentidade.
 */
#include "reports/UQRAutorizacao.h"

#include "data/FarmaIdentidade.h"

using namespace Data;

using namespace Reports;

namespace {

// Height of one copy in millimetres; the band is two copies plus 6 mm, with the cut 3 mm below the
// first.
constexpr qreal CopyHeight = 128;
// Vertical step, in millimetres, between the lines of the data columns.
constexpr qreal LineMm = 4.5;

QString valueOf(const QVariantMap &patient, const char *field)
{
    return formatValue(patient.value(QString::fromLatin1(field)), QString());
}

const char *const AuthorizationText[] = {
    "Autorizo a coleta e armazenamento dos meus dados médicos para acompanhamento do",
    "tratamento.",
    "",
    "Os dados registrados são sigilosos e não poderão ser fornecidos à terceiros sem a minha",
    "autorização por escrito.",
};

}

// For the upper copy the complement follows the number after two spaces ("Rua A, 12  apto 3"); for
// the lower copy it follows " - " ("Rua A, 12 - apto 3").
QString TFormQRAutorizacao::addressLine(const QVariantMap &patient, Copy copy)
{
    return valueOf(patient, "Endereco") + QStringLiteral(", ") + valueOf(patient, "Numero")
           + (copy == Copy::Upper ? QStringLiteral("  ") : QStringLiteral(" - ")) + valueOf(patient, "Complemento");
}

QString TFormQRAutorizacao::districtLine(const QVariantMap &patient)
{
    return valueOf(patient, "Bairro") + QStringLiteral(" - ") + valueOf(patient, "Cidade");
}

// Tel1 and Tel2 are joined by two spaces in the upper copy and by ", " in the lower one.
QString TFormQRAutorizacao::telephoneLine(const QVariantMap &patient, Copy copy)
{
    return valueOf(patient, "Tel1") + (copy == Copy::Upper ? QStringLiteral("  ") : QStringLiteral(", "))
           + valueOf(patient, "Tel2");
}

TFormQRAutorizacao::TFormQRAutorizacao(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    // Paper and margins are set before anything is placed, because every width below comes from
    // pageWidth().
    report().page.paper = QPageSize::A4;
    report().page.marginsMm = QMarginsF(10, 10, 10, 20);
    // One band carries both copies: 2 × 128 + 6 = 262 mm.
    Band &page = report().addBand(Band::Kind::Title, 2 * CopyHeight + 6);
    addCopy(page, 0, Copy::Upper);
    // The dotted line between the copies, where the page is cut.
    const qreal cut = CopyHeight + 3;
    // Dashes 1 mm long every 2.5 mm; the test stops before a dash would pass the right edge, so
    // with a width of 190 the last dash starts at 187.5.
    for (qreal x = 0; x + 1 <= pageWidth(); x += 2.5)
        page.add<Line>(QRectF(x, cut, 1, 0)).name = QStringLiteral("Corte");
    // The lower copy starts 6 mm past the first copy's height, 3 mm under the cut.
    addCopy(page, CopyHeight + 6, Copy::Lower);
}

void TFormQRAutorizacao::addCopy(Band &band, qreal top, Copy copy)
{
    using DocumentText::label;
    using DocumentText::style;
    const qreal width = pageWidth();
    QVariantMap row;
    // The fields are gathered into a map so the static line builders, which take a map, can format
    // them.
    for (const char *field : {"Cliente", "CPF", "Endereco", "Numero", "Complemento", "Bairro", "Cidade", "Tel1", "Tel2", "Email"})
        row.insert(QString::fromLatin1(field), patient(QString::fromLatin1(field)));
    const QString cliente = valueOf(row, "Cliente");

    label(band, QRectF(0, top + 4, width, 8), QStringLiteral("Autorização do paciente"), style(14, false, Qt::AlignCenter));
    label(band, QRectF(0, top + 18, width, 6), QStringLiteral("Eu, ") + cliente, style(10, false));
    qreal y = top + 26;
    for (const char *line : AuthorizationText) {
        label(band, QRectF(0, y, width, 5), QString::fromUtf8(line), style(10, false));
        y += 5;
    }

    const FarmaIdentidade identity = FarmaIdentidade::load();
    const FrameTexts pharmacist = FrameTexts::from(identity);
    // The pharmacist column starts 5 mm right of the middle; in both columns the captions take 22
    // mm.
    const qreal right = width / 2 + 5;
    const qreal captionWidth = 22;
    const QList<std::pair<QString, QString>> patientLines = {
        {QStringLiteral("Nome:"), cliente},
        {QStringLiteral("CPF:"), valueOf(row, "CPF")},
        {QStringLiteral("Endereço:"), addressLine(row, copy)},
        {QStringLiteral("Bairro/Cidade:"), districtLine(row)},
        {QStringLiteral("Telefones:"), telephoneLine(row, copy)},
        {QStringLiteral("E-mail:"), valueOf(row, "Email")},
    };
    // The pharmacist's CPF in the pattern 999.999.999-99, without the frame's "CPF: ".
    const QString cpf = formatFarmaCPF(identity.CPF).mid(5);
    const QList<std::pair<QString, QString>> pharmacistLines = {
        {QStringLiteral("Nome:"), pharmacist.FarmaResp},
        {QStringLiteral("CRF:"), pharmacist.CRFUF},
        {QStringLiteral("CPF:"), cpf},
        {QStringLiteral("Telefones:"), QString()},
        {QStringLiteral("E-mail:"), pharmacist.FarmaEmail},
    };
    y += 6;
    label(band, QRectF(0, y, width / 2, LineMm), QStringLiteral("Dados do paciente"), style(8, true));
    label(band, QRectF(right, y, width - right, LineMm), QStringLiteral("Dados do farmacêutico"), style(8, true));
    y += LineMm + 1;
    for (qsizetype i = 0; i < patientLines.size(); ++i) {
        const qreal lineTop = y + i * LineMm;
        label(band, QRectF(0, lineTop, captionWidth, LineMm), patientLines.at(i).first);
        label(band, QRectF(captionWidth, lineTop, width / 2 - captionWidth, LineMm), patientLines.at(i).second,
              style(8, true));
        // There are six patient lines against five pharmacist lines, so the last row prints only
        // the patient's part.
        if (i >= pharmacistLines.size())
            continue;
        label(band, QRectF(right, lineTop, captionWidth, LineMm), pharmacistLines.at(i).first);
        if (pharmacistLines.at(i).first == QLatin1String("Telefones:")) {
            // Each telephone in its own place, empty when not set.
            label(band, QRectF(right + captionWidth, lineTop, 30, LineMm), pharmacist.FarmaTel1, style(8, true));
            label(band, QRectF(right + captionWidth + 31, lineTop, 30, LineMm), pharmacist.FarmaTel2, style(8, true));
        } else {
            label(band, QRectF(right + captionWidth, lineTop, width - right - captionWidth, LineMm),
                  pharmacistLines.at(i).second, style(8, true));
        }
    }

    // The signature lines sit 14 mm above the copy's foot, each half the width less 15 mm, with
    // the signer's name centred just below.
    const qreal signature = top + CopyHeight - 14;
    const qreal lineWidth = width / 2 - 15;
    for (const auto &[left, name] : {std::pair{5.0, cliente}, std::pair{width / 2 + 10, pharmacist.FarmaResp}}) {
        band.add<Line>(QRectF(left, signature, lineWidth, 0)).name = QStringLiteral("Assinatura");
        label(band, QRectF(left, signature + 1, lineWidth, LineMm), name, style(8, false, Qt::AlignCenter));
    }
}
