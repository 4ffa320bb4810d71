/*
 * Sets a table view's column widths in one of three ways (fixed pixels, the widths of sample
 * texts, or measured contents) and raises the grid's minimum width to fit all its columns;
 * fitColumns measures first and only then calls showAllColumns, so the minimum follows the new
 * widths.
 */
#include "kit/GridWidth.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QTableView>

namespace Kit {

void GridWidth::showAllColumns(QTableView *grid)
{
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    const int rowHeader = grid->verticalHeader()->isVisible() ? grid->verticalHeader()->sizeHint().width() : 0;
    // Room is kept for a vertical scroll bar, the row header when shown and the frame on both
    // sides: columns totalling 300 px, no row header, a 16 px bar and a 1 px frame give 318.
    grid->setMinimumWidth(grid->horizontalHeader()->length() + rowHeader + scrollBar + 2 * grid->frameWidth());
}

void GridWidth::setWidths(QTableView *grid, const QList<int> &widths)
{
    for (int column = 0; column < widths.size(); ++column)
        grid->setColumnWidth(column, widths.at(column));
}

void GridWidth::sizeToSamples(QTableView *grid, const QStringList &samples)
{
    const QFontMetrics metrics(grid->font());
    // Each column gets 16 pixels beyond its sample's width in the grid's font.
    for (int column = 0; column < samples.size(); ++column)
        grid->setColumnWidth(column, metrics.horizontalAdvance(samples.at(column)) + 16);
}

void GridWidth::fitColumns(QTableView *grid)
{
    // Up to a thousand rows are measured: meant for the grids of small tables (users, options).
    grid->horizontalHeader()->setResizeContentsPrecision(1000);
    grid->resizeColumnsToContents();
    showAllColumns(grid);
}

} // namespace Kit
