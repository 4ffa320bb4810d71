/*
 * Reads a small CSV file into a header and a list of records, one bounded line at a time. read()
 * first checks the path (it must exist, be a regular file and stay under the size limit). It then
 * decodes each line as UTF-8, strips the line ending and a leading byte-order mark, skips blank
 * and # lines, and fixes the separator from the first line it keeps. splitLine() cuts a line into
 * trimmed fields while honouring double quotes. The first split line becomes the header, and every
 * later one must have the same number of fields.
 */
#include "data/CsvFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace Data {

namespace {

// A quote switches a mode instead of being copied, and inside quotes a separator is kept as text
// and a doubled quote adds one quote. Example with ';': a;"b;""c"" ";d gives a, then b;"c" after
// trimming, then d. Returns false when a quote is still open at the end, since a field cannot span
// lines here.
bool splitLine(const QString &line, QChar separator, QStringList *fields)
{
    fields->clear();
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c != QLatin1Char('"'))
                current += c;
            else if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"'))
                current += line.at(++i);
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == separator) {
            fields->append(current.trimmed());
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field is always appended, so a line ending in the separator has one more, empty
    // field.
    fields->append(current.trimmed());
    return !quoted;
}

}

bool CsvFile::read(const QString &path, QString *error)
{
    // Cleared first so that nothing from an earlier read survives.
    m_header.clear();
    m_records.clear();
    QFile file(path);
    if (!file.exists()) {
        *error = QStringLiteral("Arquivo não encontrado: %1").arg(path);
        return false;
    }
    // A device or a pipe could give bytes without end, or none without end.
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1 não é um arquivo comum.").arg(path);
        return false;
    }
    if (QFileInfo(path).size() > MaxFileBytes) {
        *error = QStringLiteral("%1 tem mais de %2 MB: não é um arquivo destes dados.").arg(path).arg(MaxFileBytes >> 20);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString());
        return false;
    }

    // Read a line at a time, each of bounded length, so that the memory follows the records kept.
    QChar separator;
    int lineNumber = 0;
    while (!file.atEnd()) {
        // A line longer than the limit comes back cut and without its newline, which the size
        // check below reports.
        const QByteArray bytes = file.readLine(MaxLineBytes + 2);
        ++lineNumber;
        // An empty read counts as failure only when the device reports an error.
        if (bytes.isEmpty() && file.error() != QFileDevice::NoError) {
            *error = QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString());
            return false;
        }
        if (bytes.size() > MaxLineBytes && !bytes.endsWith('\n')) {
            *error = QStringLiteral("%1, linha %2: linha com mais de %3 bytes.").arg(path).arg(lineNumber).arg(MaxLineBytes);
            return false;
        }
        // A fresh decoder for each line, so no decoder state carries over; a multibyte character
        // is not split, since a cut falls only at a newline byte or at an overlong line, which is
        // refused first.
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString line = decoder.decode(bytes);
        if (decoder.hasError()) {
            *error = QStringLiteral("%1 não está em UTF-8.").arg(path);
            return false;
        }
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A byte-order mark is dropped only on the first physical line.
        if (lineNumber == 1 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Chosen once, from the first kept line: any ';' there selects ';', otherwise ','.
        // Example: "a;b" gives ';' and "a,b" gives ','.
        if (separator.isNull())
            separator = line.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
        QStringList fields;
        if (!splitLine(line, separator, &fields)) {
            *error = QStringLiteral("%1, linha %2: aspas sem fechamento.").arg(path).arg(lineNumber);
            return false;
        }
        if (m_header.isEmpty()) {
            m_header = fields;
            continue;
        }
        // The line number in the message counts skipped lines too.
        if (fields.size() != m_header.size()) {
            *error = QStringLiteral("%1, linha %2: %3 campos, o cabeçalho tem %4.")
                         .arg(path)
                         .arg(lineNumber)
                         .arg(fields.size())
                         .arg(m_header.size());
            return false;
        }
        // Keeps the physical line number, counting blank and comment lines, so later messages can
        // point into the file.
        m_records.append({lineNumber, fields});
    }
    // Reached by a file holding only blank or comment lines.
    if (m_header.isEmpty()) {
        *error = QStringLiteral("%1 está vazio: falta a linha de cabeçalho.").arg(path);
        return false;
    }
    return true;
}

// A linear, case-insensitive search in which the first matching header wins when names repeat.
int CsvFile::column(const QString &name) const
{
    for (qsizetype i = 0; i < m_header.size(); ++i) {
        if (m_header.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

} // namespace Data
