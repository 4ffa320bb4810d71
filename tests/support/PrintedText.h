/*
 * Reads a page's text dump back into positioned texts. texts() parses each line as x;y;text,
 * plain() keeps only the strings, and lines() groups texts into rows by top and orders each row by
 * x.
 */
#pragma once

#include "reportengine/PageStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

// The texts of printed pages, read back from their text dumps.
namespace PrintedText {

struct Text
{
    double x = 0;
    double y = 0;
    QString text;
};

inline QList<Text> texts(const Reports::Page &page)
{
    QList<Text> list;
    for (const QString &line : page.textDump()) {
        const QStringList parts = line.split(QLatin1Char(';'));
        // Lines with fewer than two semicolons are skipped.
        if (parts.size() < 3)
            continue;
        // A text may itself hold semicolons, so the rest is rejoined: "10;20;a;b" gives x 10, y
        // 20, text "a;b".
        list.append({parts.at(0).toDouble(), parts.at(1).toDouble(), parts.mid(2).join(QLatin1Char(';'))});
    }
    return list;
}

inline QStringList plain(const Reports::Page &page)
{
    QStringList list;
    for (const Text &text : texts(page))
        list.append(text.text);
    return list;
}

// Texts printed on one line (tops within half a millimetre), left to right; lines top to bottom.
inline QList<QStringList> lines(const Reports::Page &page)
{
    QList<Text> all = texts(page);
    std::stable_sort(all.begin(), all.end(), [](const Text &a, const Text &b) { return a.y < b.y; });
    QList<QList<Text>> grouped;
    for (const Text &text : all) {
        // Each text is compared with the row's first top, not the previous one: tops 10.0, 10.4
        // and 10.8 give one row of two texts, then a new row.
        if (grouped.isEmpty() || text.y - grouped.last().first().y > 0.5)
            grouped.append(QList<Text>());
        grouped.last().append(text);
    }
    QList<QStringList> result;
    for (QList<Text> &line : grouped) {
        std::stable_sort(line.begin(), line.end(), [](const Text &a, const Text &b) { return a.x < b.x; });
        QStringList words;
        for (const Text &text : line)
            words.append(text.text);
        result.append(words);
    }
    return result;
}

} // namespace PrintedText
