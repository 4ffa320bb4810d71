#pragma once

#include "prm/PrmPageReport.h"

// Page 1/6 of the printed questionnaire: complaint and current medication.
class TFormQRPRM : public PrmPageReport
{
public:
    TFormQRPRM(const PrmQuestionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist);
};
