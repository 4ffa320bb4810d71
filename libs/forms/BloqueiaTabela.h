#pragma once

#include <chrono>

namespace Data {
class TableCursor;
}

namespace Forms {

// Takes the table's exclusive write lock, trying again while another user holds it. With
// `tentativas` > 0 the user is asked, once the tries exceed that number, whether to go on trying
// (Yes starts the count again, No gives up and answers false); with 0 it tries until it holds the
// lock. Any other failure (a lost connection, a lock file that cannot be used) gives up at once with
// the table's lastError(). The table must be open; the caller releases the lock with unlockTable()
// after its post.
bool BloqueiaTabela(Data::TableCursor &tabela, int tentativas);
// The same without asking: tries again while another user holds the lock, for at most `prazo`; then
// answers false with the table's lock error in lastError().
bool BloqueiaTabela(Data::TableCursor &tabela, std::chrono::milliseconds prazo);

} // namespace Forms
