#pragma once

#include "reportengine/Report.h"
#include "reports/ReportFrame.h"

#include <QVariantMap>
#include <array>

// The rows of one questionnaire as the PRM window holds them current: the header (PRM) and the row of
// each of the six pages (PRM001..PRM006). A page without a row is an empty map.
struct PrmQuestionnaire
{
    QVariantMap header;
    std::array<QVariantMap, 6> pages;
};

// One printed page of the questionnaire: the document frame with its fixed page label ("1/6" ...), the
// title "PRM - Problemas Relacionados a Medicamentos" with the questionnaire line below it, and one
// detail printed once, line after line, each line a band of its own so memos grow and push the rest down.
class PrmPageReport
{
public:
    virtual ~PrmPageReport();
    PrmPageReport(const PrmPageReport &) = delete;
    PrmPageReport &operator=(const PrmPageReport &) = delete;

    Reports::Report &report() { return m_report; }

    // "000.012", "1.234.567": six digits at least, grouped by the regional thousands separator.
    static QString formatQuestionario(const QVariant &questionario);
    // "Questionário nº 000.012          Data: 15/12/2026          Hora: 09:30"
    static QString questionnaireLine(const QVariantMap &header);

protected:
    PrmPageReport(const PrmQuestionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist,
                  const QString &pageLabel);

    // The value of a field of this page's row (page 1..6) or of the header (page 0), as text.
    QString text(int page, const QString &field) const;

    void heading(const QString &caption);
    // A caption with the value after it on the same line.
    void question(const QString &caption, const QString &value);
    // A caption with a block of text below it.
    void memo(const QString &caption, const QString &value);
    // A line of texts at the given left edges (millimetres) and widths.
    void columns(const QList<QPair<qreal, qreal>> &edges, const QStringList &texts, bool bold = false);
    void rule();
    qreal width() const { return m_width; }

private:
    Reports::Band &nextBand(qreal heightMm);

    const PrmQuestionnaire m_questionnaire;
    Reports::Report m_report;
    Reports::ListDataSource m_once;
    Reports::Band *m_detail = nullptr;
    qreal m_width = 0;
    int m_lines = 0;
};
