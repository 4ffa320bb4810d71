/*
 * Prints a rich-text file for the patient inside the document frame, with the title bar hidden.
 * The constructor only fixes the file path from the text type and folder. beforeLayout reads the
 * file into m_texto just before layout and rescales its paragraph indents. The RichText element on
 * a one-time band points at that same document, so m_texto has to live as long as the report.
 */
#include "reports/UQRCuidadosMedic.h"

#include "data/InstallationData.h"
#include "reportengine/RtfReader.h"

#include <QDir>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextCursor>

using namespace Data;

using namespace Reports;

TFormQRCuidadosMedic::TFormQRCuidadosMedic(Database &database, const QVariant &codCliente, int TipoTexto,
                                           const QString &folder)
    : FramedDocument(database, codCliente)
    , m_path(QDir(folder.isEmpty() ? textFolder() : folder).filePath(fileName(TipoTexto)))
{
    const ReportFrame::Bands frame = buildFrame(QString(), ReportFrame::CodeCaption::Codigo);
    // This document has no title bar.
    for (const char *name : {"Titulo", "TituloFundo"})
        frame.header->element(QString::fromLatin1(name))->enabled = false;
    Band &body = addOnce(6);
    RichText &texto = body.add<RichText>(QRectF(0, 2, pageWidth(), 4));
    texto.name = QStringLiteral("Texto");
    // The element holds a pointer to m_texto, which beforeLayout fills later.
    texto.document = &m_texto;
}

QString TFormQRCuidadosMedic::fileName(int TipoTexto)
{
    switch (TipoTexto) {
    case 1:
        return QStringLiteral("Cuidados.rtf");
    case 3:
        return QStringLiteral("Modouso.rtf");
    default:
        return {};
    }
}

QString TFormQRCuidadosMedic::textFolder()
{
    const QString installed = InstallationData::dataFolder();
    return installed.isEmpty() ? QDir::currentPath() : installed;
}

bool TFormQRCuidadosMedic::beforeLayout(QString *error)
{
    QString why;
    if (RtfReader::readFile(m_path, &m_texto, &why)) {
        // The pages lay the text out at the engine's fine resolution, where the layout scales the
        // spacing above and below paragraphs to the device but takes indents as device units.
        const qreal scale = PageText::fineDevice()->logicalDpiX() / 96.0;
        for (QTextBlock block = m_texto.begin(); block.isValid(); block = block.next()) {
            QTextBlockFormat format = block.blockFormat();
            format.setLeftMargin(format.leftMargin() * scale);
            format.setRightMargin(format.rightMargin() * scale);
            format.setTextIndent(format.textIndent() * scale);
            // The format copied from the block is only a value; setting it through a cursor is
            // what writes it back into the document.
            QTextCursor(block).setBlockFormat(format);
        }
        return true;
    }
    // On failure the caller gets the reader's reason followed by the note that the text cannot be
    // printed, if it asked for one.
    if (error)
        *error = why + QStringLiteral(" O texto não pode ser impresso.");
    return false;
}
