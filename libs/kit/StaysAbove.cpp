#include "kit/StaysAbove.h"

#include <QWidget>

void StaysAbove::caller(QWidget *window, const QWidget *caller)
{
    if (window && caller && caller->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        window->setWindowFlag(Qt::WindowStaysOnTopHint);
}
