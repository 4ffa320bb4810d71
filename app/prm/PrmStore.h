#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace Data {
class Database;
class TableCursor;
}

// The tables of a questionnaire as the PRM window holds them: the patient's headers (PRM) and the six
// page tables PRM001..PRM006, each following the current header through Questionario. A questionnaire is
// stored and deleted as a whole: header and six pages in one transaction, so a failure leaves no half
// questionnaire behind.
namespace PrmStore {

inline constexpr int PageCount = 6;
using Pages = std::array<Data::TableCursor *, PageCount>;

// "PRM001" .. "PRM006" for pages 1 .. 6.
QString pageTable(int page);

// The header being included is stored (the table numbers it) and one empty row is added to each page
// table, in page order, with the header's Questionario and CodCliente. On a failure nothing is stored,
// the header is back in insert with what it held, and *error says why.
bool createQuestionnaire(Data::Database &database, Data::TableCursor &header, const Pages &pages, QString *error);

// Deletes the current row of each page table (pages without one are passed over), then the header row.
// On a failure nothing is deleted and *error says why.
bool deleteQuestionnaire(Data::Database &database, Data::TableCursor &header, const Pages &pages, QString *error);

} // namespace PrmStore
