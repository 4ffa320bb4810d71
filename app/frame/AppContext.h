#pragma once

#include <QPointer>

class TFormTervane;
class TableCursor;

// The values that windows share through the main window: the new-patient flag of the patient windows and
// which anamnesis window opened the professional picker, and the current patient.
class AppContext
{
public:
    static AppContext &instance();

    bool NovoPaciente = false;
    int OrigemProfSaude = 0;

    TFormTervane *mainWindow() const;
    void setMainWindow(TFormTervane *window);

    // The current patient: the search window's cursor on Clientes (tbClientes). Null while no search
    // window is open; the cursor belongs to that window.
    TableCursor *tbClientes() const;
    void setTbClientes(TableCursor *cursor);

private:
    AppContext() = default;
    QPointer<TFormTervane> m_mainWindow;
    QPointer<TableCursor> m_tbClientes;
};
