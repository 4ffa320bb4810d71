/*
 * Lays out page 2/6 of the printed questionnaire: how the patient stores and takes medicines,
 * plants, smoking and alcohol, and then the questions for women. Every answer is read through
 * text() with row 2, with memo for free text and question for a short answer.
 */
#include "prm/UQRPRM2.h"

TFormQRPRM2::TFormQRPRM2(const PrmQuestionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist)
    : PrmPageReport(questionnaire, patient, pharmacist, QStringLiteral("2/6"))
{
    const auto answer = [this](const char *field) { return text(2, QLatin1String(field)); };
    memo(QStringLiteral("Como armazena os medicamentos?"), answer("ComoArmazena"));
    question(QStringLiteral("Segue a prescrição médica ?"), answer("SeguePrescricao"));
    question(QStringLiteral("Costuma ler a bula dos medicamentos ?"), answer("LerBula"));
    question(QStringLiteral("Faz uso de plantas medicinais ?"), answer("UsaPlanta"));
    memo(QStringLiteral("Qual(is)?"), answer("QuaisPlantas"));
    question(QStringLiteral("Qual frequência ?"), answer("QualFrequencia"));
    question(QStringLiteral("Fuma ?"), answer("Fuma"));
    question(QStringLiteral("Quantidade:"), answer("QtdeFuma"));
    question(QStringLiteral("Durante o período dos sintomas tomou bebida alcoólica ?"), answer("TomouBebidaDurante"));
    memo(QStringLiteral("Qual(is) ?"), answer("QualBebidaDurante"));
    question(QStringLiteral("Durante o tratamento usou bebida alcoólica ?"), answer("UsouBebidaTratamento"));
    memo(QStringLiteral("Qual(is)?"), answer("QualBebidaTratamento"));
    // The heading only marks the four pregnancy and breast-feeding questions below it; they are
    // printed whatever the answers are.
    heading(QStringLiteral("Caso seja mulher"));
    question(QStringLiteral("Está grávida ?"), answer("EstaGravida"));
    // Both lines are captioned "Quantos meses ?" but read different fields, MesesGravida here and
    // MesesAmamentando below.
    question(QStringLiteral("Quantos meses ?"), answer("MesesGravida"));
    question(QStringLiteral("Está amamentando ?"), answer("EstaAmamentando"));
    question(QStringLiteral("Quantos meses ?"), answer("MesesAmamentando"));
}
