#include "kit/GridWidth.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace Kit {

void GridWidth::showAllColumns(QTableView *grid)
{
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    const int rowHeader = grid->verticalHeader()->isVisible() ? grid->verticalHeader()->sizeHint().width() : 0;
    grid->setMinimumWidth(grid->horizontalHeader()->length() + rowHeader + scrollBar + 2 * grid->frameWidth());
}

void GridWidth::fitColumns(QTableView *grid)
{
    // Up to a thousand rows are measured: meant for the grids of small tables (users, options).
    grid->horizontalHeader()->setResizeContentsPrecision(1000);
    grid->resizeColumnsToContents();
    showAllColumns(grid);
}

} // namespace Kit
