#pragma once

#include "prm/PrmPageReport.h"

// Page 2/6 of the printed questionnaire: medication habits and life style.
class TFormQRPRM2 : public PrmPageReport
{
public:
    TFormQRPRM2(const PrmQuestionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist);
};
