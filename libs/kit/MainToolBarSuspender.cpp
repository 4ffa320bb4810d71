/*
 * Hides the one registered tool bar for the lifetime of each suspender and restores its earlier
 * visibility once.
 */
#include "kit/MainToolBarSuspender.h"

#include <QToolBar>

namespace Kit {

namespace {
QPointer<QToolBar> &registered()
{
    static QPointer<QToolBar> toolBar;
    return toolBar;
}
} // namespace

void MainToolBarSuspender::registerToolBar(QToolBar *toolBar)
{
    registered() = toolBar;
}

MainToolBarSuspender::MainToolBarSuspender()
    : m_toolBar(registered())
{
    if (!m_toolBar)
        return;
    // Visibility relative to the parent counts a tool bar as visible even while the frame itself
    // is not shown yet.
    m_wasVisible = m_toolBar->parentWidget() ? m_toolBar->isVisibleTo(m_toolBar->parentWidget())
                                             : m_toolBar->isVisible();
    m_toolBar->hide();
}

MainToolBarSuspender::~MainToolBarSuspender()
{
    restore();
}

void MainToolBarSuspender::restore()
{
    if (m_toolBar)
        m_toolBar->setVisible(m_wasVisible);
    // Cleared so a later restore or the destructor changes nothing.
    m_toolBar.clear();
}

} // namespace Kit
