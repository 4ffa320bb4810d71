#pragma once

#include <QFile>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace Reports {

struct DrawList;

// Finished pages of a long report kept in a private temporary file (0600, in a folder of its own
// with 0700) instead of in memory, in the saved-report encoding, and read back when a page is drawn;
// the last few pages read stay at hand. The folder and the file go with the spool.
class PageSpool
{
public:
    // A new spool, or none when no private file could be made (the caller keeps its pages then).
    static std::shared_ptr<PageSpool> create();
    ~PageSpool();
    PageSpool(const PageSpool &) = delete;
    PageSpool &operator=(const PageSpool &) = delete;

    QString path() const { return m_file.fileName(); }

    // The page's number in the spool, or -1 when it could not be written.
    int write(const DrawList &list);
    QSizeF sizeMm(int index) const { return m_entries.at(size_t(index)).sizeMm; }
    // The page as written; a blank page of its size when the file cannot give it back.
    std::shared_ptr<const DrawList> read(int index);

    static constexpr int CachedPages = 4;

private:
    PageSpool();
    bool open();

    struct Entry
    {
        qint64 offset = 0;
        qint64 length = 0;
        QSizeF sizeMm;
    };

    QTemporaryDir m_folder;
    QFile m_file;
    qint64 m_end = 0;
    std::vector<Entry> m_entries;
    std::vector<std::pair<int, std::shared_ptr<const DrawList>>> m_recent; // most recently read last
};

} // namespace Reports
