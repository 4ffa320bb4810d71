#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types any text into a widget one key at a time, accented letters included (QTest::keyClicks takes
// ASCII only). Each key carries its character, as a Brazilian keyboard sends it.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar character : text) {
        const auto key = Qt::Key(character.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(character), Qt::NoModifier);
    }
}
