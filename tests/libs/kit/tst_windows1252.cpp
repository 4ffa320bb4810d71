/*
 * Runs rows of text with their expected bytes through toWindows1252 and compares the results byte
 * for byte. The rows cover empty input, plain ASCII with separators and CRLF, Portuguese letters
 * and signs in the upper half, and the 0x80 row. They also cover characters with no place in the
 * code page, each of which must become one question mark.
 */
#include "kit/Windows1252.h"

#include <QtTest>

using namespace Kit;

class tst_Windows1252 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodes_data();
    void encodes();
};

void tst_Windows1252::encodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // A null QString has to give an empty byte array.
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ascii with separators and line end")
        << QStringLiteral("Nome;End. de email;;Cod. cliente\r\n")
        << QByteArray("Nome;End. de email;;Cod. cliente\r\n");
    QTest::newRow("portuguese letters keep their latin-1 bytes")
        << QStringLiteral("ÇÃÕÁÉÍÓÚÂÊÔÀçãõáéíóúâêôàü")
        << QByteArray("\xC7\xC3\xD5\xC1\xC9\xCD\xD3\xDA\xC2\xCA\xD4\xC0\xE7\xE3\xF5\xE1\xE9\xED\xF3\xFA\xE2\xEA"
                      "\xF4\xE0\xFC");
    QTest::newRow("acute accent and ordinal signs") << QStringLiteral("e-mail´s nº ª") << QByteArray("e-mail\xB4s n\xBA \xAA");
    QTest::newRow("no-break space and y with diaeresis") << QStringLiteral("\u00A0\u00FF") << QByteArray("\xA0\xFF");
    QTest::newRow("characters of the 0x80 row")
        << QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ")
        << QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99"
                      "\x9A\x9B\x9C\x9E\x9F");
    // A code point that has the same number as a byte is not taken to be that byte: each of these
    // becomes a question mark.
    QTest::newRow("C1 controls have no place") << QStringLiteral("a\u0081b\u0090c\u009Fd") << QByteArray("a?b?c?d");
    QTest::newRow("other scripts become question marks") << QStringLiteral("Ωж中") << QByteArray("???");
    // The emoji takes two UTF-16 code units in the QString, yet a single question mark is
    // expected, so the surrogate pair must count as one character.
    QTest::newRow("a character beyond the basic plane is one question mark")
        << QStringLiteral("x\U0001F600y") << QByteArray("x?y");
    // A lone high surrogate with nothing to pair with still gives exactly one question mark.
    QTest::newRow("an unpaired surrogate is one question mark")
        << (QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y")) << QByteArray("x?y");
}

void tst_Windows1252::encodes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // QByteArray comparison fails on any difference of length or byte.
    QCOMPARE(toWindows1252(text), bytes);
}

QTEST_GUILESS_MAIN(tst_Windows1252)
#include "tst_windows1252.moc"
