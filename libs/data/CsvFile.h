#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Data {

// A small UTF-8 CSV file as read by the installation and import tools: a header line naming the
// columns, then one record per line. The separator (";" or ",") is the one the header uses;
// fields may be enclosed in double quotes (a quote inside doubled). Empty lines and lines that
// start with "#" are skipped.
class CsvFile
{
public:
    // A longer line is refused: no record of these files comes near it.
    static constexpr qint64 MaxLineBytes = 64 * 1024;
    // The whole postal-code base of Brazil is a few hundred megabytes; the records are kept in memory.
    static constexpr qint64 MaxFileBytes = qint64(1) << 30;

    struct Record
    {
        int line = 0; // 1-based line number in the file
        QStringList fields;
    };

    // False with a message that names the file (and the line, for a bad line). Only regular files are
    // read, a line at a time.
    bool read(const QString &path, QString *error);

    const QStringList &header() const { return m_header; }
    const QList<Record> &records() const { return m_records; }
    // The position of a header column, without regard to case; -1 when absent.
    int column(const QString &name) const;

private:
    QStringList m_header;
    QList<Record> m_records;
};

} // namespace Data
