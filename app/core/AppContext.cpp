/*
 * Function-local static singleton created on its first call, holding a guarded main-window
 * pointer.
 */
#include "AppContext.h"

#include "UTervane.h"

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
