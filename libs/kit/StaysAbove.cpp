/*
 * Puts a newly opened window on the same stay-on-top layer as the window that opened it, so it is
 * not hidden behind that window.
 */
#include "kit/StaysAbove.h"

#include <QWidget>

namespace Kit {

void StaysAbove::caller(QWidget *window, const QWidget *caller)
{
    if (window && caller && caller->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        window->setWindowFlag(Qt::WindowStaysOnTopHint);
}

} // namespace Kit
