// libFuzzer target for the saved-report loader. Every input is tried twice: as a whole file, and as a
// body behind a header made for it (first byte: page count), so the fuzzer also gets past the checksum.
// What loads is also drawn, as the viewer would draw it.
#include "reportengine/QrpFile.h"
#include "reportengine/QrpFormat.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace {

void check(const QByteArray &bytes)
{
    Reports::PageStore store;
    QString error;
    if (!Reports::QrpFile::fromBytes(bytes, &store, &error)) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return;
    }
    // What was accepted writes back to a file that reads the same.
    const QByteArray again = Reports::QrpFile::toBytes(store);
    Reports::PageStore reloaded;
    if (!Reports::QrpFile::fromBytes(again, &reloaded, &error) || reloaded.pageCount() != store.pageCount()
        || Reports::QrpFile::toBytes(reloaded) != again)
        std::abort();
    // Drawn as the preview draws (antialiased, a few pixels per millimetre), so that a page that would
    // keep the viewer busy runs into the per-input time limit.
    QImage image(420, 594, QImage::Format_RGB32);
    for (const Reports::Page &page : store.pages()) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        page.render(painter, QRectF(0, 0, 420, 594));
    }
}

} // namespace

// fontconfig keeps its caches until the process ends; they are no leak of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv); // fonts for the pages' texts
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(bytes);
    if (size > 0)
        check(Reports::QrpFormat::withHeader(bytes.mid(1), quint8(bytes.at(0)) % 4));
    return 0;
}
