#pragma once

class QTableView;

namespace Kit {

namespace GridWidth {

// Makes the grid at least as wide as all its columns together, so a window laid out around it opens
// with every column whole.
void showAllColumns(QTableView *grid);

// Sizes each column to its title and its rows first (up to a thousand of them: for grids of small
// tables), then shows them all as above. Call once the grid shows its model.
void fitColumns(QTableView *grid);

} // namespace GridWidth

} // namespace Kit
