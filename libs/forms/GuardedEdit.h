#pragma once

class QString;
class QWidget;
class TableCursor;

// Starts editing the current row of a shared table. When another user holds the row (or the table
// refuses the edit), shows `message` with Mensagem and answers false; the table stays in browse.
// Any other failure shows the table's own error text.
bool editGuarded(TableCursor &table, const QString &message, QWidget *owner);
