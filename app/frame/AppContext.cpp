/*
 * Process-wide singleton created on first use. Its guarded pointers to the main window and to the
 * current Clientes cursor read back as null once those objects are destroyed.
 */
#include "frame/AppContext.h"

#include "data/TableCursor.h"
#include "frame/UTervane.h"

using namespace Data;

AppContext &AppContext::instance()
{
    static AppContext context;
    return context;
}

TFormTervane *AppContext::mainWindow() const
{
    return m_mainWindow;
}

void AppContext::setMainWindow(TFormTervane *window)
{
    m_mainWindow = window;
}

TableCursor *AppContext::tbClientes() const
{
    return m_tbClientes;
}

void AppContext::setTbClientes(TableCursor *cursor)
{
    m_tbClientes = cursor;
}
