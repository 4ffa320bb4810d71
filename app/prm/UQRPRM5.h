#pragma once

#include "prm/PrmPageReport.h"

// Page 5/6 of the printed questionnaire: the intervention phase, its coded answers written out.
class TFormQRPRM5 : public PrmPageReport
{
public:
    TFormQRPRM5(const PrmQuestionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist);

    // The lines that stand for the stored "0" and "1"; any other value prints nothing.
    static QString tipoIntervencao(const QVariant &value);
    static QString aceita(const QVariant &value);
    static QString resultado(const QVariant &value);
};
