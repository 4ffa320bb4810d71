/*
 * Writes a store's pages to a PDF through QSaveFile, so the file at path is replaced only when
 * PagePrinter::paint succeeds and the commit works. On failure *error gets a message naming the
 * path, so error must not be null.
 */
#include "reportengine/PdfExport.h"

#include "reportengine/PagePrinter.h"

#include <QPdfWriter>
#include <QSaveFile>

namespace Reports::PdfExport {

bool write(const PageStore &store, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(store.title);
        writer.setCreator(QStringLiteral("Tervane"));
        writer.setResolution(1200);
        if (!PagePrinter::paint(store.pages(), writer, error)) {
            // Cancelling leaves any existing file at path as it was.
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        *error = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace Reports::PdfExport
