#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace Reports {

// A small reader of rich-text (RTF) files into a QTextDocument. It keeps paragraphs, bold, italic and
// underline, fonts and their sizes, colours, alignment, indents and spacing, and the \'hh (Windows-1252)
// and \uN escapes; pictures, fields' instructions, style sheets and every other destination are skipped. The bytes may come from anywhere:
// sizes and nesting are bounded, and a file that is not RTF or that ends before its last group closes
// is refused.
namespace RtfReader {

constexpr qsizetype MaxBytes = 1024 * 1024; // the care texts are a few kilobytes
constexpr int MaxDepth = 64;

// False with *error (a Portuguese sentence) when the bytes are not a whole RTF document; the document
// then holds nothing.
bool read(const QByteArray &rtf, QTextDocument *document, QString *error);

// Reads the file at `path`; a missing, unreadable or damaged file is refused with a sentence naming it.
bool readFile(const QString &path, QTextDocument *document, QString *error);

} // namespace RtfReader

} // namespace Reports
