#pragma once

#include "prm/PrmPageReport.h"

// Page 3/6 of the printed questionnaire: social data.
class TFormQRPRM3 : public PrmPageReport
{
public:
    TFormQRPRM3(const PrmQuestionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist);
};
