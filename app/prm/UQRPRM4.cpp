/*
 * Lays out page 4/6 of the printed questionnaire from two rows: row 4 supplies the twelve-line
 * medicine table, and row 5 supplies the chronic conditions, diet and recent-medication lines. The
 * table and condition lines are drawn with columns(), where each pair is a column's start and
 * width.
 */
#include "prm/UQRPRM4.h"

#include "prm/PrmPages.h"

TFormQRPRM4::TFormQRPRM4(const PrmQuestionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist)
    : PrmPageReport(questionnaire, patient, pharmacist, QStringLiteral("4/6"))
{
    const auto page4 = [this](const QString &field) { return text(4, field); };
    const auto page5 = [this](const QString &field) { return text(5, field); };

    heading(QStringLiteral("Quais medicamentos usa para:"));
    // The pairs are (start, width) with a gap of 2: 0 to 38, 40 to 98, 100 to 144, and the last
    // runs from 146 to width(), so the table always fills the page width.
    const QList<QPair<qreal, qreal>> table = {{0, 38}, {40, 58}, {100, 44}, {146, width() - 146}};
    columns(table, {QString(), QStringLiteral("Medicamento"), QStringLiteral("Dose"), QStringLiteral("Frequência")}, true);
    // Rows 1 to 10 are named by the fixed complaints list at index row - 1. Rows 11 and 12 take
    // their names from the patient's own Patologia1 and Patologia2, so row 11 prints Patologia1
    // beside Med11, Dose11 and Freq11.
    for (int row = 1; row <= 12; ++row) {
        const QString name = row <= 10 ? PrmPages::complaints().at(row - 1)
                                       : page4(QStringLiteral("Patologia%1").arg(row - 10));
        columns(table, {name, page4(QStringLiteral("Med%1").arg(row)), page4(QStringLiteral("Dose%1").arg(row)),
                        page4(QStringLiteral("Freq%1").arg(row))});
    }
    rule();

    heading(QStringLiteral("Usa medicamento para:"));
    const QList<QPair<QString, QString>> conditions = {
        {QStringLiteral("Coração:"), QStringLiteral("Coracao")},
        {QStringLiteral("Depressão:"), QStringLiteral("Depressao")},
        {QStringLiteral("Epilepsia/convulsão:"), QStringLiteral("Epilepsia")},
        {QStringLiteral("Diabetes:"), QStringLiteral("Diabetes")},
        {QStringLiteral("Hiperlipidemia:"), QStringLiteral("Hiperlipidemia")},
        {QStringLiteral("Gota:"), QStringLiteral("Gota")},
    };
    // The columns are caption 0 to 34, answer 36 to 48, "Qual(is)?" 50 to 66, and the list from 68
    // to the page width.
    const QList<QPair<qreal, qreal>> line = {{0, 34}, {36, 12}, {50, 16}, {68, width() - 68}};
    // Each condition reads its answer and its list by a shared stem, for example Coracao and
    // QuaisCoracao.
    for (const auto &[caption, field] : conditions)
        columns(line, {caption, page5(field), QStringLiteral("Qual(is)?"), page5(QStringLiteral("Quais") + field)});

    heading(QStringLiteral("Dietas:"));
    question(QStringLiteral("Faz algum tipo de dieta especial?"), page5(QStringLiteral("DietaEspecial")));
    memo(QStringLiteral("Qual(is)?"), page5(QStringLiteral("QuaisDietas")));
    heading(QStringLiteral("Utilizou medicamento nos últimos 15 dias?"));
    // The same four-column shape as the conditions, shifted right because the captions are longer.
    const QList<QPair<qreal, qreal>> recent = {{0, 40}, {42, 12}, {56, 16}, {74, width() - 74}};
    columns(recent, {QStringLiteral("Prescrito por médico?"), page5(QStringLiteral("PrescMed")),
                     QStringLiteral("Qual(is)?"), page5(QStringLiteral("QuaisMed"))});
    columns(recent, {QStringLiteral("Não prescrito por médico?"), page5(QStringLiteral("NaoPrescMed")),
                     QStringLiteral("Qual(is)?"), page5(QStringLiteral("QuaisNaoPresc"))});
}
