// libFuzzer target for the rich-text reader of the care texts. What reads is also laid out on a page's
// width and drawn, as the report does with it.
#include "reportengine/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <cstdlib>

// fontconfig keeps its caches until the process ends; they are no leak of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv); // fonts for the layout
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    QString error;
    if (!Reports::RtfReader::read(bytes, &document, &error)) {
        if (error.isEmpty() || !document.isEmpty())
            std::abort(); // a refusal says why and leaves nothing behind
        return 0;
    }
    document.setTextWidth(700);
    QImage image(120, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(0.15, 0.15);
    document.drawContents(&painter, QRectF(0, 0, 800, 1070));
    return 0;
}
