#pragma once

#include <QPointer>

class TFormTervane;

// The values that windows share through the main window: the new-patient flag of the patient windows and
// which anamnesis window opened the professional picker. Later it also holds the current patient cursor.
class AppContext
{
public:
    static AppContext &instance();

    bool NovoPaciente = false;
    int OrigemProfSaude = 0;

    TFormTervane *mainWindow() const;
    void setMainWindow(TFormTervane *window);

private:
    AppContext() = default;
    QPointer<TFormTervane> m_mainWindow;
};
