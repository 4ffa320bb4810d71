#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <set>

// Reads the rows of one table straight from the pages of a SQLite database file, the way SQLite's own
// recovery does: every leaf page the table's tree still reaches, and, where a damaged page cut part
// of the tree off, the leaf pages that no other tree owns and whose keys fall where the lost part
// lay. The file is untrusted: every page number, size and count is checked, and the work is bounded
// by the file's size (each page is read at most a few times, overflow chains included). The caller makes sure the file holds every committed page (a checkpoint of
// the write-ahead log) and that nobody writes meanwhile.
namespace PageRecovery {

struct Row
{
    qint64 rowid = 0;
    QVariantList values; // in the stored column order; the key column holds the rowid
};

struct Result
{
    QList<Row> rows;
    int damagedPages = 0;  // pages of the table's tree that could not be read as such
    int orphanPages = 0;   // leaf pages found outside the tree and taken as the table's
    int unreadableCells = 0;
};

struct Table
{
    quint32 root = 0;
    int columns = 0;
    int rowidColumn = -1;       // the INTEGER PRIMARY KEY column, stored as NULL in the record
    QList<quint32> otherRoots;  // every other tree of the file (tables and indexes)
    // Rows the caller has already; they are read but not kept, so memory follows what is new.
    std::function<bool(qint64 rowid)> known;
};

// False with *error when the file cannot be read as a SQLite database at all.
bool recover(const QString &file, const Table &table, Result *result, QString *error);

} // namespace PageRecovery
