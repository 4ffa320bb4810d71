/*
 * Recovers one table's rows by reading a SQLite file page by page, without SQLite itself.
 * DatabaseFile checks the 100-byte header and reads single pages on demand. Walker::run first
 * marks the pages of every other tree and of the freelist. It then walks the table's b-tree from
 * its root, collecting rows and recording the key range of each damaged subtree as a Gap. Only
 * after that does it scan the remaining table leaf pages as orphans. A page that is neither marked
 * nor reached counts only if its keys fall in a recorded Gap, so the order of these steps matters.
 */
#include "maintenance/PageRecovery.h"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace PageRecovery {

namespace {

// These are the page-type bytes of SQLite's b-tree page header; PageView::valid refuses any page
// whose first header byte is none of these four.
constexpr quint8 IndexInterior = 0x02;
constexpr quint8 TableInterior = 0x05;
constexpr quint8 IndexLeaf = 0x0a;
constexpr quint8 TableLeaf = 0x0d;
// NoKey is the low bound of a Gap whose lower end is open; contains checks for it before comparing
// keys.
constexpr qint64 NoKey = std::numeric_limits<qint64>::min();

// A key range (low, high] of the table that a damaged page held.
struct Gap
{
    qint64 low = NoKey;  // exclusive; NoKey: no bound
    qint64 high = std::numeric_limits<qint64>::max();
    // For example, Gap{10, 20} contains keys 11 to 20 but not 10 itself.
    bool contains(qint64 key) const { return (low == NoKey || key > low) && key <= high; }
};

class DatabaseFile
{
public:
    bool open(const QString &path, QString *error)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly)) {
            *error = m_file.errorString();
            return false;
        }
        const QByteArray header = m_file.read(100);
        // The constructor length of 16 includes the terminating NUL, matching SQLite's 16-byte
        // header string.
        if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3", 16))) {
            *error = QStringLiteral("o arquivo não começa como um banco de dados SQLite");
            return false;
        }
        const quint32 size = qFromBigEndian<quint16>(header.constData() + 16);
        // The page size is a big-endian 16-bit field, so the value 1 stands for 65536, which does
        // not fit in it.
        m_pageSize = size == 1 ? 65536 : size;
        // A power of two has a single bit set, and n & (n - 1) clears the lowest set bit: 4096 &
        // 4095 is 0, but 3000 & 2999 is not.
        if (m_pageSize < 512 || m_pageSize > 65536 || (m_pageSize & (m_pageSize - 1)) != 0) {
            *error = QStringLiteral("tamanho de página inválido (%1)").arg(m_pageSize);
            return false;
        }
        // Byte 20 gives the bytes reserved at the end of each page; cell payloads and overflow
        // content use only the usable part.
        const int reserved = quint8(header.at(20));
        m_usable = m_pageSize - reserved;
        if (m_usable < 480) {
            *error = QStringLiteral("espaço reservado inválido nas páginas");
            return false;
        }
        // The text encoding at offset 56 must be 0 or 1 (UTF-8), because decodeRecord reads every
        // text value with fromUtf8.
        if (qFromBigEndian<quint32>(header.constData() + 56) > 1) {
            *error = QStringLiteral("o banco de dados não guarda textos em UTF-8");
            return false;
        }
        // The page count comes from the file's length, not from the header; a trailing partial
        // page is ignored.
        m_pageCount = quint32(qMin<qint64>(m_file.size() / m_pageSize, std::numeric_limits<quint32>::max()));
        m_freelistTrunk = qFromBigEndian<quint32>(header.constData() + 32);
        return true;
    }

    quint32 pageCount() const { return m_pageCount; }
    int usable() const { return m_usable; }
    quint32 freelistTrunk() const { return m_freelistTrunk; }

    // The page's bytes, or nothing for a page number outside the file.
    std::optional<QByteArray> page(quint32 number)
    {
        // Pages are numbered from 1, so 0 and any number past the last whole page yield nothing.
        if (number == 0 || number > m_pageCount)
            return std::nullopt;
        if (!m_file.seek(qint64(number - 1) * m_pageSize))
            return std::nullopt;
        QByteArray bytes = m_file.read(m_pageSize);
        // A short read is refused, so every page handed out has exactly the page size.
        if (bytes.size() != m_pageSize)
            return std::nullopt;
        return bytes;
    }

private:
    QFile m_file;
    int m_pageSize = 0;
    int m_usable = 0;
    quint32 m_pageCount = 0;
    quint32 m_freelistTrunk = 0;
};

// A b-tree page's header and cell pointers, checked against the page's size.
struct PageView
{
    const QByteArray &bytes;
    // Page 1 starts with the 100-byte file header, so its b-tree header begins after it.
    int headerAt = 0; // 100 on page 1
    quint8 type = 0;
    int cells = 0;
    quint32 rightMost = 0;

    PageView(const QByteArray &page, quint32 number)
        : bytes(page)
        , headerAt(number == 1 ? 100 : 0)
    {
        // When the page is too short for a header, type stays 0, and valid() then returns false.
        if (bytes.size() < headerAt + 12)
            return;
        type = quint8(bytes.at(headerAt));
        // The cell count is at header offset 3. Interior pages have a 12-byte header whose last 4
        // bytes are the right-most child; leaf pages have an 8-byte header.
        cells = qFromBigEndian<quint16>(bytes.constData() + headerAt + 3);
        if (type == TableInterior || type == IndexInterior)
            rightMost = qFromBigEndian<quint32>(bytes.constData() + headerAt + 8);
    }

    bool interior() const { return type == TableInterior || type == IndexInterior; }
    bool valid() const
    {
        if (type != TableInterior && type != TableLeaf && type != IndexInterior && type != IndexLeaf)
            return false;
        // The whole cell-pointer array must lie inside the page before cell() reads any entry.
        return pointersAt() + 2 * cells <= bytes.size();
    }
    int pointersAt() const { return headerAt + (interior() ? 12 : 8); }
    // The offset of a cell, or -1 when it points outside the page.
    int cell(int index) const
    {
        const int at = qFromBigEndian<quint16>(bytes.constData() + pointersAt() + 2 * index);
        // A cell must start after the pointer array and inside the page; every caller checks for
        // the -1 this returns otherwise.
        return at >= pointersAt() + 2 * cells && at < bytes.size() ? at : -1;
    }
};

// SQLite's variable-length integer; false when it runs past `end`.
bool varint(const QByteArray &bytes, int *at, int end, qint64 *value)
{
    quint64 result = 0;
    for (int i = 0; i < 9; ++i) {
        if (*at >= end)
            return false;
        const quint8 byte = quint8(bytes.at((*at)++));
        if (i == 8) {
            result = (result << 8) | byte;
            break;
        }
        result = (result << 7) | (byte & 0x7f);
        if (!(byte & 0x80))
            break;
    }
    *value = qint64(result);
    return true;
}

// Walker holds the gaps found by walkTable, which leafRows later consults for orphan pages. It
// also holds the overflow budget that every cell's payload read draws on.
class Walker
{
public:
    Walker(DatabaseFile &file, const Table &table, Result *result)
        : m_file(file)
        , m_table(table)
        , m_result(result)
        , m_overflowBudget(2 * qint64(file.pageCount()) + 1024)
    {}

    void run()
    {
        // Pages of other trees and the freelist are marked before the scan, so a leaf of an index
        // or another table is never taken as an orphan.
        std::set<quint32> others;
        for (const quint32 root : m_table.otherRoots)
            ownedBy(root, &others);
        freelist(&others);

        std::set<quint32> reached;
        walkTable(&reached);
        // With no damaged subtree nothing was cut off, so the scan of the whole file is skipped.
        if (m_gaps.empty())
            return;
        // Leaf pages cut off from the tree: those no other tree owns, whose keys lie in a lost range.
        for (quint32 number = 1; number <= m_file.pageCount(); ++number) {
            if (reached.count(number) || others.count(number))
                continue;
            const std::optional<QByteArray> page = m_file.page(number);
            if (!page)
                continue;
            const PageView view(*page, number);
            if (view.type != TableLeaf || !view.valid() || view.cells == 0)
                continue;
            QList<Row> rows;
            if (!leafRows(*page, number, view, &rows, true))
                continue;
            ++m_result->orphanPages;
            m_result->rows += rows;
        }
    }

private:
    // Every page of a tree (no overflow pages): enough to know they are not this table's.
    void ownedBy(quint32 root, std::set<quint32> *pages)
    {
        QList<quint32> pending{root};
        // Stopping once every page is marked bounds the work, and the failed insert skips pages
        // already visited, so cycles in forged pointers end.
        while (!pending.isEmpty() && pages->size() < m_file.pageCount()) {
            const quint32 number = pending.takeLast();
            if (number == 0 || number > m_file.pageCount() || !pages->insert(number).second)
                continue;
            const std::optional<QByteArray> page = m_file.page(number);
            if (!page)
                continue;
            const PageView view(*page, number);
            if (!view.valid() || !view.interior())
                continue;
            for (int i = 0; i < view.cells; ++i) {
                const int at = view.cell(i);
                // Both interior page types begin each cell with a 4-byte child page number.
                if (at >= 0 && at + 4 <= page->size())
                    pending.append(qFromBigEndian<quint32>(page->constData() + at));
            }
            // The right-most child is pushed unchecked; an invalid number is dropped when it is
            // popped.
            pending.append(view.rightMost);
        }
    }

    void freelist(std::set<quint32> *pages)
    {
        quint32 trunk = m_file.freelistTrunk();
        // The loop ends on page 0, on a number past the file, or on a trunk already seen. A trunk
        // holds the next trunk's number at 0, a leaf count at 4 and leaf numbers from 8.
        while (trunk != 0 && trunk <= m_file.pageCount() && pages->insert(trunk).second) {
            const std::optional<QByteArray> page = m_file.page(trunk);
            if (!page)
                return;
            const quint32 count = qFromBigEndian<quint32>(page->constData() + 4);
            // A forged count cannot read beyond the page, because each entry's end is checked
            // against the page size.
            for (quint32 i = 0; i < count && 8 + 4 * qint64(i) + 4 <= page->size(); ++i)
                pages->insert(qFromBigEndian<quint32>(page->constData() + 8 + 4 * i));
            trunk = qFromBigEndian<quint32>(page->constData());
        }
    }

    void walkTable(std::set<quint32> *reached)
    {
        struct Pending
        {
            quint32 page;
            Gap range;
        };
        // Each pending entry pairs a page with the key range its parent assigned; the root's range
        // is unbounded.
        QList<Pending> pending{{m_table.root, Gap()}};
        while (!pending.isEmpty()) {
            const Pending next = pending.takeLast();
            const std::optional<QByteArray> page =
                reached->count(next.page) ? std::nullopt : m_file.page(next.page);
            const PageView view = page ? PageView(*page, next.page) : PageView(m_empty, 0);
            // A missing, invalid or non-table page loses the whole range its parent gave it.
            if (!page || !view.valid() || (view.type != TableInterior && view.type != TableLeaf)) {
                ++m_result->damagedPages;
                m_gaps.push_back(next.range);
                continue;
            }
            reached->insert(next.page);
            if (view.type == TableLeaf) {
                QList<Row> rows;
                leafRows(*page, next.page, view, &rows, false);
                m_result->rows += rows;
                continue;
            }
            // Separator keys split the parent's range. For example, a range (NoKey, max] with cell
            // keys 10 and 20 gives the children (NoKey, 10] and (10, 20], and gives the right-most
            // child (20, max].
            qint64 low = next.range.low;
            bool whole = true;
            for (int i = 0; i < view.cells && whole; ++i) {
                const int at = view.cell(i);
                qint64 key = 0;
                int keyAt = at + 4;
                if (at < 0 || !varint(*page, &keyAt, page->size(), &key)) {
                    whole = false;
                    break;
                }
                // A table interior cell is a 4-byte child number followed by a varint key, hence
                // at + 4.
                pending.append({qFromBigEndian<quint32>(page->constData() + at), Gap{low, key}});
                low = key;
            }
            if (!whole) {
                // The separators after the damaged cell are not known: the rest of the range is lost.
                ++m_result->damagedPages;
                m_gaps.push_back(Gap{low, next.range.high});
                continue;
            }
            pending.append({view.rightMost, Gap{low, next.range.high}});
        }
    }

    // The rows of a table leaf. An orphan page counts only when every cell reads as a row of this
    // table with its key in a lost range; then it is taken whole.
    bool leafRows(const QByteArray &page, quint32 number, const PageView &view, QList<Row> *rows, bool orphan)
    {
        // In the tree walk, unreadable cells are counted and the rest kept; for an orphan page,
        // the first failing cell rejects the page before anything is counted.
        Q_UNUSED(number)
        for (int i = 0; i < view.cells; ++i) {
            Row row;
            const bool read = cellRow(page, view.cell(i), &row);
            if (orphan && (!read || !inGap(row.rowid)))
                return false;
            if (!read)
                ++m_result->unreadableCells;
            else if (!m_table.known || !m_table.known(row.rowid))
                rows->append(std::move(row));
        }
        return true;
    }

    bool inGap(qint64 key) const
    {
        for (const Gap &gap : m_gaps) {
            if (gap.contains(key))
                return true;
        }
        return false;
    }

    // The payload of a cell, following its overflow pages.
    bool payload(const QByteArray &page, int at, qint64 size, QByteArray *bytes)
    {
        const int usable = m_file.usable();
        // These are SQLite's local payload limits for table leaves. For example, with 4096 usable
        // bytes: maxLocal is 4061 and minLocal is 130688 / 255 - 23 = 489. A 5000-byte payload
        // keeps 489 + 4511 % 4092 = 908 bytes locally, and the remaining 4092 bytes fill exactly
        // one overflow page.
        const qint64 maxLocal = usable - 35;
        qint64 local = size;
        if (size > maxLocal) {
            const qint64 minLocal = (qint64(usable - 12) * 32 / 255) - 23;
            const qint64 spill = minLocal + (size - minLocal) % (usable - 4);
            local = spill <= maxLocal ? spill : minLocal;
        }
        // Bounded by what the file can hold.
        if (size < 0 || size > qint64(m_file.pageCount()) * usable || at + local > page.size())
            return false;
        bytes->clear();
        bytes->reserve(qsizetype(size));
        bytes->append(page.constData() + at, qsizetype(local));
        if (local == size)
            return true;
        // The first overflow page number is stored in the 4 bytes right after the local part.
        if (at + local + 4 > page.size())
            return false;
        quint32 next = qFromBigEndian<quint32>(page.constData() + at + local);
        std::set<quint32> seen;
        while (bytes->size() < size) {
            // Forged chains could make every cell walk the whole file: all chains share one budget.
            if (next == 0 || !seen.insert(next).second || m_overflowBudget-- <= 0)
                return false;
            const std::optional<QByteArray> overflow = m_file.page(next);
            if (!overflow)
                return false;
            // Each overflow page begins with the next page's number, followed by up to usable - 4
            // content bytes.
            const qint64 take = qMin<qint64>(size - bytes->size(), usable - 4);
            bytes->append(overflow->constData() + 4, qsizetype(take));
            next = qFromBigEndian<quint32>(overflow->constData());
        }
        return true;
    }

    bool cellRow(const QByteArray &page, int at, Row *row)
    {
        if (at < 0)
            return false;
        qint64 size = 0;
        // A table leaf cell is the payload size, then the rowid, then the payload, all at the
        // cell's start.
        if (!varint(page, &at, page.size(), &size) || !varint(page, &at, page.size(), &row->rowid))
            return false;
        QByteArray record;
        if (!payload(page, at, size, &record))
            return false;
        return decodeRecord(record, row);
    }

    bool decodeRecord(const QByteArray &record, Row *row) const
    {
        int at = 0;
        qint64 headerSize = 0;
        // The header size counts its own varint, so it cannot be smaller than the bytes already
        // read, and it cannot exceed the record.
        if (!varint(record, &at, int(record.size()), &headerSize) || headerSize < at || headerSize > record.size())
            return false;
        QList<qint64> types;
        while (at < headerSize) {
            qint64 type = 0;
            // Serial types 10 and 11 are reserved, so a record using them is not taken as a row.
            if (!varint(record, &at, int(headerSize), &type) || type == 10 || type == 11 || type < 0)
                return false;
            types.append(type);
        }
        // A record with more values than the table has columns cannot belong to this table.
        if (types.isEmpty() || types.size() > m_table.columns)
            return false;
        qint64 body = headerSize;
        for (qsizetype column = 0; column < types.size(); ++column) {
            const qint64 type = types.at(column);
            // Serial types 1 to 6 are big-endian two's-complement integers of 1, 2, 3, 4, 6 and 8
            // bytes.
            static const int intSizes[] = {0, 1, 2, 3, 4, 6, 8};
            QVariant value;
            qint64 length = 0;
            if (type == 0) {
                value = QVariant();
            } else if (type <= 6) {
                length = intSizes[type];
                if (body + length > record.size())
                    return false;
                // For example, type 1 with byte 0xff gives qint8 -1; later bytes are shifted in
                // unsigned.
                qint64 number = qint8(record.at(body)); // sign from the first byte
                for (qint64 i = 1; i < length; ++i)
                    number = (number << 8) | quint8(record.at(body + i));
                value = number;
            } else if (type == 7) {
                length = 8;
                if (body + length > record.size())
                    return false;
                const quint64 bits = qFromBigEndian<quint64>(record.constData() + body);
                double number = 0;
                std::memcpy(&number, &bits, sizeof number);
                value = number;
            } else if (type == 8 || type == 9) {
                // Types 8 and 9 are the constants 0 and 1 and take no body bytes.
                value = qint64(type - 8);
            } else {
                // Even types from 12 up are blobs and odd types from 13 up are text, each (N - 12)
                // / 2 or (N - 13) / 2 bytes long. For example, type 23 is 5 bytes of text.
                length = (type - (type % 2 ? 13 : 12)) / 2;
                if (body + length > record.size())
                    return false;
                const QByteArray bytes = record.mid(body, length);
                value = type % 2 ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
            }
            body += length;
            row->values.append(value);
        }
        // A record may hold fewer values than the table has columns; the missing ones become NULL.
        while (row->values.size() < m_table.columns)
            row->values.append(QVariant());
        if (m_table.rowidColumn >= 0 && m_table.rowidColumn < row->values.size())
            row->values[m_table.rowidColumn] = row->rowid;
        return true;
    }

    DatabaseFile &m_file;
    const Table &m_table;
    Result *m_result;
    std::vector<Gap> m_gaps;
    qint64 m_overflowBudget;
    // An empty array that a PageView can refer to when no page was read; such a view has type 0
    // and is invalid.
    const QByteArray m_empty;
};

} // namespace

bool recover(const QString &file, const Table &table, Result *result, QString *error)
{
    *result = Result();
    DatabaseFile database;
    if (!database.open(file, error))
        return false;
    // Rows lost to damage do not make this fail; the counters in Result report them.
    Walker(database, table, result).run();
    return true;
}

} // namespace PageRecovery
