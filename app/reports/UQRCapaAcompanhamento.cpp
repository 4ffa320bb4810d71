/*
 * Builds the follow-up folder cover on the cover band. A large centred title sits near the top. A
 * caption-and-value block pinned to the bottom gives the patient's name, CPF, address, district
 * and city, postal code, telephones and e-mail.
 */
#include "reports/UQRCapaAcompanhamento.h"

using namespace Data;

using namespace Reports;

TFormQRCapaAcompanhamento::TFormQRCapaAcompanhamento(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    Band &page = buildCover();
    const qreal width = pageWidth();
    DocumentText::label(page, QRectF(0, 50, width, 20), QStringLiteral("Tervane"),
                        DocumentText::style(36, true, Qt::AlignCenter))
        .name = QStringLiteral("Titulo");

    const auto value = [this](const char *field) { return formatValue(patient(QString::fromLatin1(field)), {}); };
    const QList<std::pair<QString, QString>> lines = {
        {QStringLiteral("Paciente:"), value("Cliente")},
        {QStringLiteral("CPF:"), value("CPF")},
        {QStringLiteral("Endereço:"), value("Endereco") + QStringLiteral(", ") + value("Numero") + QStringLiteral(", ")
                                           + value("Complemento")},
        {QString(), value("Bairro") + QStringLiteral(" - ") + value("Cidade") + QStringLiteral(" - ") + value("UF")},
        {QStringLiteral("CEP:"), value("CEP")},
        {QStringLiteral("Telefones:"), value("Tel1") + QStringLiteral("   ") + value("Tel2")},
        {QStringLiteral("E-mail:"), value("Email")},
    };
    constexpr qreal LineMm = 5.5;
    // The block is placed upwards from the band's foot: seven lines of 5.5 mm with 8 mm left
    // below. On a 270 mm band it starts at 270 − 8 − 38.5 = 223.5.
    qreal y = page.heightMm - 8 - lines.size() * LineMm;
    for (const auto &[caption, text] : lines) {
        // The district line has no caption, so it reads as the second line of the address, in the
        // value column.
        if (!caption.isEmpty())
            DocumentText::label(page, QRectF(8, y, 22, LineMm), caption, DocumentText::style(10, false));
        DocumentText::label(page, QRectF(30, y, width - 38, LineMm), text, DocumentText::style(10, true));
        y += LineMm;
    }
}
