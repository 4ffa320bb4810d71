#pragma once

#include "kit/MainToolBarSuspender.h"

#include <QTest>
#include <QToolBar>
#include <QWidget>

// A main tool bar for window tests, shown or hidden, registered as the one that feature windows hide
// while they are open; unregistered when it goes.
class MainToolBarStandIn
{
public:
    explicit MainToolBarStandIn(bool visible)
        : m_toolBar(new QToolBar(&m_frame))
    {
        m_frame.show();
        m_toolBar->setVisible(visible);
        Kit::MainToolBarSuspender::registerToolBar(m_toolBar);
    }
    ~MainToolBarStandIn() { Kit::MainToolBarSuspender::registerToolBar(nullptr); }

    QToolBar *toolBar() const { return m_toolBar; }

    static void addVisibilityRows()
    {
        QTest::addColumn<bool>("visible");
        QTest::newRow("visible tool bar") << true;
        QTest::newRow("hidden tool bar") << false;
    }

private:
    QWidget m_frame;
    QToolBar *m_toolBar;
};
