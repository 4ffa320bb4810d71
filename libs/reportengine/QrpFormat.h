#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace Reports {
struct DrawList;
}

namespace Reports::QrpFormat {

// The fixed header before the body: magic, version, flags, page count, body size, SHA-256 of the body.
constexpr char Magic[8] = {'T', 'V', 'Q', 'R', 'P', '\r', '\n', '\x1a'};
constexpr quint16 Version = 1;
constexpr int HeaderSize = 8 + 2 + 2 + 4 + 8 + 32;

constexpr qint64 MaxFileBytes = 256LL * 1024 * 1024;
constexpr quint32 MaxPages = 10000;
constexpr quint32 MaxOpsPerPage = 500000;
constexpr quint32 MaxStringBytes = 64 * 1024;
constexpr quint32 MaxPathElements = 1000000;
constexpr quint32 MaxGradientStops = 256;
constexpr quint32 MaxImageBytes = 32 * 1024 * 1024;
constexpr qint64 MaxImagePixels = 16LL * 1024 * 1024;
constexpr qint64 MaxTotalImagePixels = 64LL * 1024 * 1024;
constexpr double MaxCoordinate = 1.0e6;
constexpr double MaxPaperMm = 2000;
// The drawing work one page may ask for, in rough microseconds of the rasterizer (see DrawingWork in
// QrpFile.cpp): a page well within it draws in a fraction of a second.
constexpr double MaxPageWork = 300000;

// A complete file around `body` (its header made for it): for tests and the fuzz target, which
// would otherwise never get past the checksum.
QByteArray withHeader(const QByteArray &body, quint32 pageCount);

// One page in the body's encoding (its size, then its steps), and back: long reports keep their pages
// on disk this way. Reading checks the bytes as the loader does, but with no drawing budget, since
// only pages drawn by this program are read so.
QByteArray pageBytes(const DrawList &list);
bool pageFromBytes(const QByteArray &bytes, DrawList *list);

} // namespace Reports::QrpFormat
