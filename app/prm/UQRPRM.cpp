/*
 * Lays out page 1/6 of the printed questionnaire, the complaint and current medication. Each call
 * adds one caption with its answer: memo for free text and question for a short answer. Every
 * answer is read through text() with row 1.
 */
#include "prm/UQRPRM.h"

TFormQRPRM::TFormQRPRM(const PrmQuestionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist)
    : PrmPageReport(questionnaire, patient, pharmacist, QStringLiteral("1/6"))
{
    // Field names are passed as C strings and wrapped in QLatin1String, so they have to be plain
    // ASCII.
    const auto answer = [this](const char *field) { return text(1, QLatin1String(field)); };
    // The three symptom fields are joined one per line into a single memo, and an empty field
    // still leaves its line: with only Sintoma1 and Sintoma3 filled, the text is the first
    // symptom, a blank line, then the third.
    memo(QStringLiteral("Sintomas:"), QStringList{answer("Sintoma1"), answer("Sintoma2"), answer("Sintoma3")}.join(QLatin1Char('\n')));
    question(QStringLiteral("Quanto tempo apresenta os sintomas ?"), answer("TempoSintomas"));
    question(QStringLiteral("Está tomando medicamento recentemente ?"), answer("TomaMedicamento"));
    memo(QStringLiteral("Qual(is)?"), answer("QuaisMedicamentos"));
    question(QStringLiteral("Quem receitou ?"), answer("QuemReceitou"));
    question(QStringLiteral("Nome e CRM(O):"), answer("NomeQuemReceitou"));
    question(QStringLiteral("Qual a dosagem?"), answer("QualDosagem"));
    question(QStringLiteral("Quando toma?"), answer("QuandoToma"));
    question(QStringLiteral("Como toma?"), answer("ComoToma"));
    question(QStringLiteral("Há quanto tempo toma?"), answer("QuantoTempoToma"));
    question(QStringLiteral("Quanto tempo vai usar?"), answer("QuantoTempoUsar"));
    question(QStringLiteral("Apresenta reação?"), answer("ApresentaReacao"));
    memo(QStringLiteral("Qual(is)?"), answer("QualReacao"));
    question(QStringLiteral("Tem alguma alergia a medicamentos?"), answer("TemAlergiaMedicamento"));
    memo(QStringLiteral("Qual(is)?"), answer("QuaisAlergias"));
}
