#pragma once

#include <QList>
#include <QStringList>

class QTableView;

namespace Kit {

namespace GridWidth {

// Makes the grid at least as wide as all its columns together, so a window laid out around it opens
// with every column whole.
void showAllColumns(QTableView *grid);

// Gives the columns, from the first, these widths in pixels.
void setWidths(QTableView *grid, const QList<int> &widths);
// Sizes the columns, from the first, to these sample texts (the widest each is meant to show), without
// reading a row.
void sizeToSamples(QTableView *grid, const QStringList &samples);

// Sizes each column to its title and its rows first (up to a thousand of them: for grids of small
// tables), then shows them all as above. Call once the grid shows its model.
void fitColumns(QTableView *grid);

} // namespace GridWidth

} // namespace Kit
