#pragma once

#include "reportengine/PageStore.h"

#include <QByteArray>
#include <QString>

namespace Reports {

// The saved-report file (*.qrp): our own versioned format holding a page store's pages as vector
// drawing lists. Files come from anywhere, so the reader checks everything (magic, version, sizes
// against fixed limits, checksum) before it believes a byte, and refuses with a Portuguese message.
class QrpFile
{
public:
    static QByteArray toBytes(const PageStore &store);
    // False with *error set when the bytes are not a complete, undamaged saved report; *store is
    // untouched then.
    static bool fromBytes(const QByteArray &bytes, PageStore *store, QString *error);

    // Written to a temporary name and renamed into place, so a failed save never leaves half a file.
    static bool save(const PageStore &store, const QString &path, QString *error);
    static bool load(const QString &path, PageStore *store, QString *error);
};

} // namespace Reports
