#pragma once

#include "prm/PrmPageReport.h"

// Page 4/6 of the printed questionnaire: medicines for common complaints and for chronic conditions, diets and recent medication.
class TFormQRPRM4 : public PrmPageReport
{
public:
    TFormQRPRM4(const PrmQuestionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist);
};
