#pragma once

#include <QPointer>

class TFormTervane;
namespace Data {
class TableCursor;
}

// What the menu openers hand to the windows they open: the main window and the current patient.
class AppContext
{
public:
    static AppContext &instance();

    TFormTervane *mainWindow() const;
    void setMainWindow(TFormTervane *window);

    // The current patient: the search window's cursor on Clientes (tbClientes). Null while no search
    // window is open; the cursor belongs to that window.
    Data::TableCursor *tbClientes() const;
    void setTbClientes(Data::TableCursor *cursor);

private:
    AppContext() = default;
    QPointer<TFormTervane> m_mainWindow;
    QPointer<Data::TableCursor> m_tbClientes;
};
