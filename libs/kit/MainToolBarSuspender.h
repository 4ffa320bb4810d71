#pragma once

#include <QPointer>

class QToolBar;

namespace Kit {

// Hides the main window's tool bar while a feature window is open and gives it back its visibility when
// that window goes. The frame registers its tool bar once; windows only hold a suspender, so they need not
// know the frame.
class MainToolBarSuspender
{
public:
    static void registerToolBar(QToolBar *toolBar);

    // Hides the registered tool bar (if any) and remembers whether it was visible.
    MainToolBarSuspender();
    ~MainToolBarSuspender();
    MainToolBarSuspender(const MainToolBarSuspender &) = delete;
    MainToolBarSuspender &operator=(const MainToolBarSuspender &) = delete;

    // Gives the tool bar back its visibility now (closing a window that is not deleted on close).
    void restore();

private:
    QPointer<QToolBar> m_toolBar;
    bool m_wasVisible = false;
};

} // namespace Kit
