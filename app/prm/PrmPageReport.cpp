/*
 * Lays out one printed page of a PRM questionnaire as a report. The protected constructor builds
 * the shared document frame and gives it a fixed page label. It then grows the header to hold the
 * centred questionnaire line and binds a one-row data source. Derived pages call heading,
 * question, memo, columns and rule in print order, and each of these takes its band from nextBand.
 */
#include "prm/PrmPageReport.h"

#include "reportengine/ReportLabels.h"

#include <QDate>
#include <QLocale>

using namespace Reports;

namespace {

constexpr qreal LineHeight = 5;
constexpr qreal QuestionnaireLineTop = ReportFrame::HeaderHeightMm;
const TextStyle Plain = style(8, false);
const TextStyle Bold = style(8, true);

}

PrmPageReport::~PrmPageReport() = default;

PrmPageReport::PrmPageReport(const PrmQuestionnaire &questionnaire, const PatientBox &patient,
                             const FrameTexts &pharmacist, const QString &pageLabel)
    : m_questionnaire(questionnaire)
    , m_once({QStringLiteral("Questionario")}, {{questionnaire.header.value(QStringLiteral("Questionario"))}})
{
    const ReportFrame::Bands frame =
        ReportFrame::build(m_report, pharmacist, patient, QStringLiteral("PRM - Problemas Relacionados a Medicamentos"));
    // Must be set before the first addLabel below, which spans this width.
    m_width = m_report.page.printableMm().width();
    m_report.title = QStringLiteral("PRM - Problemas Relacionados a Medicamentos");

    // These pages carry their place in the questionnaire, not a count of the printed pages.
    if (auto numPag = dynamic_cast<ComputedText *>(frame.header->element(QStringLiteral("NumPag"))))
        numPag->text = [pageLabel](const RenderContext &) { return pageLabel; };

    // The questionnaire line fills 0.5 to 5.5 mm below HeaderHeightMm, leaving 1.5 mm before the
    // header's new end at HeaderHeightMm + 7.
    frame.header->heightMm = QuestionnaireLineTop + LineHeight + 2;
    Label &line = addLabel(*frame.header, QStringLiteral("Questionario"),
                           QRectF(0, QuestionnaireLineTop + 0.5, m_width, LineHeight),
                           questionnaireLine(questionnaire.header), Bold);
    line.style.alignment = Qt::AlignCenter;

    m_report.setDataSource(&m_once);
}

QString PrmPageReport::formatQuestionario(const QVariant &questionario)
{
    // Null gives an empty result. Otherwise the value is truncated and zero-padded to six digits:
    // 12 becomes "000012".
    const QString digits = questionario.isNull() ? QString()
                                                 : QString::number(qint64(questionario.toDouble()))
                                                       .rightJustified(6, QLatin1Char('0'));
    const QString separator = QLocale().groupSeparator();
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits from it to the
        // end. "000012" splits only at i = 3, giving "000.012" where the separator is a dot;
        // 1234567 splits at i = 1 and i = 4.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits.at(i);
    }
    return grouped;
}

QString PrmPageReport::questionnaireLine(const QVariantMap &header)
{
    const QDate date = header.value(QStringLiteral("DataEstudo")).toDate();
    return QStringLiteral("Questionário nº ") + formatQuestionario(header.value(QStringLiteral("Questionario")))
           + QStringLiteral("          Data: ") + (date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString())
           + QStringLiteral("          Hora: ") + header.value(QStringLiteral("HoraEstudo")).toString();
}

QString PrmPageReport::text(int page, const QString &field) const
{
    // Page 0 reads the header, pages 1 to 6 their own row; std::array::at throws for any other
    // page.
    const QVariantMap &row = page == 0 ? m_questionnaire.header : m_questionnaire.pages.at(page - 1);
    const QVariant value = row.value(field);
    return value.isNull() ? QString() : formatValue(value, QString());
}

Band &PrmPageReport::nextBand(qreal heightMm)
{
    // Counted first so each element name gets a fresh number; a memo uses two.
    ++m_lines;
    if (!m_detail) {
        m_detail = &m_report.addBand(Band::Kind::Detail, heightMm);
        return *m_detail;
    }
    // Every line after the first is a child of the one detail band, added in call order.
    return m_report.addChildBand(*m_detail, heightMm);
}

void PrmPageReport::heading(const QString &caption)
{
    Band &band = nextBand(LineHeight + 1);
    addLabel(band, QStringLiteral("Titulo%1").arg(m_lines), QRectF(0, 1, m_width, LineHeight), caption, Bold);
}

void PrmPageReport::question(const QString &caption, const QString &value)
{
    Band &band = nextBand(LineHeight);
    // The answer follows the caption, whatever its length.
    const qreal captionWidth = qMin(m_width - 40, PageText(Plain.font()).widthMm(caption) + 2);
    addLabel(band, QStringLiteral("Pergunta%1").arg(m_lines), QRectF(0, 0, captionWidth, LineHeight), caption, Plain);
    addLabel(band, QStringLiteral("Resposta%1").arg(m_lines), QRectF(captionWidth + 1, 0, m_width - captionWidth - 1, LineHeight),
             value, Bold);
}

void PrmPageReport::memo(const QString &caption, const QString &value)
{
    Band &captionBand = nextBand(LineHeight);
    addLabel(captionBand, QStringLiteral("Pergunta%1").arg(m_lines), QRectF(0, 0, m_width, LineHeight), caption, Plain);
    Band &band = nextBand(LineHeight);
    Memo &memo = band.add<Memo>(QRectF(4, 0, m_width - 4, LineHeight - 1));
    memo.name = QStringLiteral("Memo%1").arg(m_lines);
    memo.text = value;
    memo.overflow = Memo::Overflow::Grow;
    memo.style = Bold;
    memo.style.alignment = Qt::AlignLeft | Qt::AlignTop;
}

void PrmPageReport::columns(const QList<QPair<qreal, qreal>> &edges, const QStringList &texts, bool bold)
{
    Band &band = nextBand(LineHeight);
    // Stops at the shorter list; each pair is (left edge, width).
    for (qsizetype i = 0; i < edges.size() && i < texts.size(); ++i)
        addLabel(band, QStringLiteral("Coluna%1_%2").arg(m_lines).arg(i),
                 QRectF(edges.at(i).first, 0, edges.at(i).second, LineHeight), texts.at(i), style(8, bold));
}

void PrmPageReport::rule()
{
    Band &band = nextBand(3);
    band.add<Line>(QRectF(0, 1.5, m_width, 0));
}
