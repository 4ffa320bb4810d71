/*
 * Page 6/6 holds a single memo, the Informacoes field, which is read from row 0 while the other
 * pages use rows 1 to 6.
 */
#include "prm/UQRPRM006.h"

TFormQRPRM6::TFormQRPRM6(const PrmQuestionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist)
    : PrmPageReport(questionnaire, patient, pharmacist, QStringLiteral("6/6"))
{
    memo(QStringLiteral("Informações ao paciente"), text(0, QStringLiteral("Informacoes")));
}
