#pragma once

class QString;
class QWidget;
namespace Data {
class TableCursor;
}

namespace Forms {

// Starts editing the current row of a shared table. When another user holds the row (or the table
// refuses the edit), shows `message` with Mensagem and answers false; the table stays in browse.
// Any other failure shows the table's own error text.
bool editGuarded(Data::TableCursor &table, const QString &message, QWidget *owner);

} // namespace Forms
