#pragma once

#include <QStringList>

class QTableView;
class QWidget;

namespace WindowChecks {

// Every text the window shows cut at its present size, one line each ("<control>: <text> ..."): labels,
// buttons, check boxes, group titles and tab captions narrower than their text, grid column titles
// narrower than their title or beyond the grid's right edge, tool-bar buttons pushed into the bar's
// overflow, and controls that their window or a parent cuts off. Hidden controls are skipped. Empty
// when nothing is cut.
QStringList cutTexts(const QWidget *window);

// Shows the window at the size it gave itself, waits until it is on screen, and returns cutTexts() of it.
QStringList cutTextsWhenShown(QWidget *window);

// The cells of the grid's rows in view whose text is wider than their column (for grids of fixed texts,
// such as option descriptions, where a cut cell hides what the row is).
QStringList cutCells(const QTableView *grid);

} // namespace WindowChecks
