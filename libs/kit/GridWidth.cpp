#include "kit/GridWidth.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

void GridWidth::showAllColumns(QTableView *grid)
{
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    const int rowHeader = grid->verticalHeader()->isVisible() ? grid->verticalHeader()->sizeHint().width() : 0;
    grid->setMinimumWidth(grid->horizontalHeader()->length() + rowHeader + scrollBar + 2 * grid->frameWidth());
}

void GridWidth::fitColumns(QTableView *grid)
{
    // Only the rows in view are measured: a grid over a large table must not read it all.
    grid->horizontalHeader()->setResizeContentsPrecision(0);
    grid->resizeColumnsToContents();
    showAllColumns(grid);
}
