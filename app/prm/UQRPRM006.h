#pragma once

#include "prm/PrmPageReport.h"

// Page 6/6 of the printed questionnaire: the information given to the patient.
class TFormQRPRM6 : public PrmPageReport
{
public:
    TFormQRPRM6(const PrmQuestionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist);
};
