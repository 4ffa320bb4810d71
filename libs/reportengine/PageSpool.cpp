/*
 * Keeps finished report pages in a temporary file instead of memory, read back by index when a
 * page is drawn. write appends each page's encoded bytes at the end of the file and remembers its
 * offset, length and size. read seeks back to an entry, decodes it, and keeps the last CachedPages
 * results in a small most-recently-used list. A spool is only made through create, which returns
 * nothing when the folder or file cannot be made.
 */
#include "reportengine/PageSpool.h"

#include "reportengine/DrawList.h"
#include "reportengine/QrpFormat.h"

#include <QDir>
#include <QLoggingCategory>

#include <algorithm>

namespace Reports {

namespace {
Q_LOGGING_CATEGORY(spoolLog, "tervane.relatorios")
}

// QTemporaryDir replaces the trailing XXXXXX with a unique name, and the folder is removed when
// the spool goes.
PageSpool::PageSpool()
    : m_folder(QDir::tempPath() + QStringLiteral("/tervane-paginas-XXXXXX"))
{
}

PageSpool::~PageSpool()
{
    m_file.close();
}

std::shared_ptr<PageSpool> PageSpool::create()
{
    std::shared_ptr<PageSpool> spool(new PageSpool);
    // The constructor is private, so the shared pointer is built from new, and a spool that failed
    // to open is dropped here.
    return spool->open() ? spool : nullptr;
}

bool PageSpool::open()
{
    // QTemporaryDir makes its folder 0700; the file is made 0600 as it is created.
    if (!m_folder.isValid()) {
        qCWarning(spoolLog) << "no temporary folder for the report's pages:" << m_folder.errorString();
        return false;
    }
    m_file.setFileName(m_folder.filePath(QStringLiteral("paginas.qrp")));
    // NewOnly fails if the name is already taken instead of opening someone else's file;
    // Unbuffered sends each write straight to the file.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCWarning(spoolLog) << "no temporary file for the report's pages:" << m_file.errorString();
        return false;
    }
    return true;
}

int PageSpool::write(const DrawList &list)
{
    const QByteArray bytes = QrpFormat::pageBytes(list);
    // Reads move the file position, so each write seeks back to the recorded end first; a short
    // write counts as failure, and the entry is not added.
    if (!m_file.seek(m_end) || m_file.write(bytes) != bytes.size()) {
        qCWarning(spoolLog) << "a page could not be written to" << m_file.fileName() << m_file.errorString();
        return -1;
    }
    // An entry is kept only after its bytes are fully written, so the returned index always refers
    // to a complete page.
    m_entries.push_back({m_end, bytes.size(), list.sizeMm});
    m_end += bytes.size();
    return int(m_entries.size()) - 1;
}

std::shared_ptr<const DrawList> PageSpool::read(int index)
{
    // On a cache hit the entry is rotated to the back, making it the most recent, and no file
    // access is done.
    const auto cached = std::find_if(m_recent.begin(), m_recent.end(), [index](const auto &entry) { return entry.first == index; });
    if (cached != m_recent.end()) {
        std::rotate(cached, cached + 1, m_recent.end());
        return m_recent.back().second;
    }
    // index must be one that write returned, because vector::at throws for any other.
    const Entry &entry = m_entries.at(size_t(index));
    auto list = std::make_shared<DrawList>();
    if (!m_file.seek(entry.offset) || !QrpFormat::pageFromBytes(m_file.read(entry.length), list.get())) {
        qCWarning(spoolLog) << "page" << index + 1 << "could not be read back from" << m_file.fileName();
        // A page that cannot be decoded is replaced by an empty list with the stored size, and
        // that blank is cached like a real page.
        list = std::make_shared<DrawList>();
        list->sizeMm = entry.sizeMm;
    }
    // The front holds the least recently read page, so it is the one evicted when four are cached.
    if (m_recent.size() >= CachedPages)
        m_recent.erase(m_recent.begin());
    m_recent.emplace_back(index, list);
    return list;
}

} // namespace Reports
