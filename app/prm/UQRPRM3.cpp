/*
 * Lays out page 3/6 of the printed questionnaire, the patient's social data. Each answer is read
 * through text() with row 3, and the two "Observações:" memos read different fields,
 * ObsCasaPropria and Obs.
 */
#include "prm/UQRPRM3.h"

TFormQRPRM3::TFormQRPRM3(const PrmQuestionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist)
    : PrmPageReport(questionnaire, patient, pharmacist, QStringLiteral("3/6"))
{
    const auto answer = [this](const char *field) { return text(3, QLatin1String(field)); };
    question(QStringLiteral("Estado civil:"), answer("EstCivil"));
    question(QStringLiteral("Tem filhos ?"), answer("TemFilhos"));
    question(QStringLiteral("Escolaridade:"), answer("Escolaridade"));
    question(QStringLiteral("Possui casa própria ?"), answer("CasaPropria"));
    memo(QStringLiteral("Observações:"), answer("ObsCasaPropria"));
    question(QStringLiteral("Possui doenças conhecidas ?"), answer("DoencasConhecidas"));
    memo(QStringLiteral("Qual(is)?"), answer("QuaisDoencas"));
    question(QStringLiteral("Onde mora tem água tratada ?"), answer("AguaTratada"));
    question(QStringLiteral("Onde mora tem rede de esgoto ?"), answer("RedeEsgoto"));
    memo(QStringLiteral("Observações:"), answer("Obs"));
}
