#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace Data {
struct FarmaIdentidade;
}

namespace Reports {
class Band;
class Report;
}

// The pharmacist's texts as the patient documents print them.
struct FrameTexts
{
    QString FarmaResp;  // "Dr. " or "Dra. " and the name
    QString CRFUF;      // council number "-" state
    QString FarmaTel1;
    QString FarmaTel2;
    QString FarmaEmail;
    QString FarmaResp2; // the signature block under the footer's line
    QString CRFUF2;
    QString FarmaCPF;

    static FrameTexts from(const Data::FarmaIdentidade &identity);
};

// "CPF: ddd.ddd.ddd-dd"; a short CPF keeps every separator, so an empty one prints "CPF: ..-".
QString formatFarmaCPF(const QString &cpf);

// The patient row that heads a document.
struct PatientBox
{
    QString Cliente;
    QVariant CodCliente;
    QString Tel1;
    QString Tel2;
    QString Email;

    // Reads the fields through `value` (a cursor's or a row's), so any source of patient rows fits.
    static PatientBox read(const std::function<QVariant(const QString &field)> &value);
};

// The frame every patient document shares: A4 page, patient and pharmacist boxes, grey title bar and
// the pharmacist's signature footer. The page label reads page/total from the counting pass.
class ReportFrame
{
public:
    enum class CodeCaption { Prontuario, Codigo };

    struct Bands
    {
        Reports::Band *header = nullptr;
        Reports::Band *footer = nullptr;
    };

    static constexpr qreal HeaderHeightMm = 33;
    static constexpr qreal FooterHeightMm = 20;

    static Bands build(Reports::Report &report, const FrameTexts &pharmacist, const PatientBox &patient,
                       const QString &title, CodeCaption codeCaption = CodeCaption::Prontuario,
                       Qt::Alignment titleAlignment = Qt::AlignHCenter);
};
