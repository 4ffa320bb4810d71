/*
 * Exercises RtfReader, which turns RTF bytes into a QTextDocument and reports failure through its
 * return value and an error string. Data-driven rows feed raw RTF to read() and compare the
 * resulting block texts, covering escapes, Unicode, groups, skipped destinations and rejected
 * input. Two tests check character and paragraph formats at known words. Others read data files
 * and broken files through readFile(). The helpers in the anonymous namespace turn a document into
 * per-block text and look up the format at a word, and each reading test starts from a fresh
 * document and error string.
 */
#include "reportengine/RtfReader.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

using namespace Reports;

namespace {

// Lists the text of every block in order; a document holding nothing still has one empty block,
// which is why rejected input is expected as a list of one empty string.
QStringList paragraphs(const QTextDocument &document)
{
    QStringList list;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        list.append(block.text());
    return list;
}

// The character format at the first occurrence of `text`.
QTextCharFormat formatAt(const QTextDocument &document, const QString &text)
{
    const QTextCursor found = document.find(text);
    QTextCursor at(found.block());
    // QTextCursor::charFormat gives the format of the character before the cursor, so stepping one
    // past the match start reads the format of the match's own first character rather than of
    // whatever precedes it.
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

} // namespace

// Each slot named X_data supplies rows for the slot X, and Qt Test runs that slot once per row.
class TestRtfReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documents_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("expected");
        // \par ends a block, the CR LF after it is not text, and \'ea is a hex byte escape that
        // gives the ê of the third paragraph.
        QTest::newRow("paragraphs") << QByteArray("{\\rtf1\\ansi Um\\par Dois\\par\r\nTr\\'eas}") << true
                                    << QStringList{"Um", "Dois", "Três"};
        // Hex escapes are read as code page 1252 bytes even without \ansicpg: the expected text
        // shows \'80 as €, \'93 and \'94 as curly quotes and \'95 as a bullet.
        QTest::newRow("code page 1252 escapes")
            << QByteArray("{\\rtf1 S\\'e3o Jo\\'e3o \\'80 \\'93x\\'94 \\'95}") << true
            << QStringList{QString::fromUtf8("São João € “x” •")};
        QTest::newRow("unicode with stand-ins") << QByteArray("{\\rtf1 a\\u8364?b\\uc2\\u233XYc\\uc0\\u231 d}") << true
                                                << QStringList{QString::fromUtf8("a€bécçd")};
        // Negative values are signed 16-bit: −3913 + 65536 = 61623, which is 0xF0B7.
        QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-3913?}") << true << QStringList{QString(QChar(0xF0B7))};
        QTest::newRow("literal braces and backslash") << QByteArray("{\\rtf1 \\{x\\}\\\\}") << true
                                                      << QStringList{"{x}\\"};
        // Groups change only formatting; their text joins into a single block.
        QTest::newRow("nested groups") << QByteArray("{\\rtf1 {\\b a{\\i b}c}d}") << true << QStringList{"abcd"};
        // Destinations such as \info, \stylesheet, \pict and \header, and any group opened with
        // \*, are dropped together with all their nested groups and escapes.
        QTest::newRow("unknown destinations skipped")
            << QByteArray("{\\rtf1{\\*\\generator Riched20;}{\\info{\\title T}{\\author A}}{\\stylesheet{\\s1 Normal;}}"
                          "{\\pict\\wmetafile8 0102ff}{\\*\\xyzzy{\\b hidden}}{\\header cabe\\'e7a}vis\\'edvel}")
            << true << QStringList{QString::fromUtf8("visível")};
        // Of a field, the \fldinst instruction is dropped and only the \fldrslt text is kept.
        QTest::newRow("fields keep their result")
            << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt site}}}") << true << QStringList{"site"};
        QTest::newRow("binary data skipped") << QByteArray("{\\rtf1 a\\bin4 {}\\zb}") << true << QStringList{"ab"};
        // \tab, \line, \emdash, \endash and \~ map to a tab, U+2028, U+2014, U+2013 and a no-break
        // space, all inside one block.
        QTest::newRow("tab, line and dashes")
            << QByteArray("{\\rtf1 a\\tab b\\line c\\emdash d\\endash e\\~f}") << true
            << QStringList{QStringLiteral("a\tb") + QChar(QChar::LineSeparator) + QStringLiteral("c") + QChar(0x2014)
                           + QStringLiteral("d") + QChar(0x2013) + QStringLiteral("e") + QChar(0x00A0) + QStringLiteral("f")};
        // Unknown control words and their numeric parameters vanish without error, and the space
        // after \zzz123 is only its delimiter.
        QTest::newRow("unknown control words ignored") << QByteArray("{\\rtf1\\viewkind4\\nowidctlpar\\hyphauto1 x\\zzz123 y}")
                                                       << true << QStringList{"xy"};
        // Reading stops where the outer group closes; trailing bytes, even an unbalanced brace,
        // are not parsed.
        QTest::newRow("text after the document ignored") << QByteArray("{\\rtf1 x}garbage{") << true << QStringList{"x"};
        // Input that ends before the outer group closes is rejected, whether inside a group, a \'
        // escape or a control word.
        QTest::newRow("truncated") << QByteArray("{\\rtf1 {\\b abc") << false << QStringList{""};
        QTest::newRow("truncated in an escape") << QByteArray("{\\rtf1 abc\\'e") << false << QStringList{""};
        QTest::newRow("truncated in a word") << QByteArray("{\\rtf1 abc\\pa") << false << QStringList{""};
        QTest::newRow("not rtf") << QByteArray("Cuidados com os medicamentos") << false << QStringList{""};
        QTest::newRow("empty") << QByteArray() << false << QStringList{""};
        // A closing brace before any group opens is an error, even though a valid document
        // follows.
        QTest::newRow("closes too often") << QByteArray("}{\\rtf1 x}") << false << QStringList{""};
        // Two hundred extra levels of nesting go past the reader's depth limit, so the document is
        // refused.
        QTest::newRow("nested too deep") << QByteArray("{\\rtf1 ") + QByteArray(200, '{') + QByteArray(200, '}') + "}"
                                         << false << QStringList{""};
        // The header and closing brace push the input just past MaxBytes, so the size limit
        // applies to the whole input.
        QTest::newRow("larger than the limit") << QByteArray("{\\rtf1 ") + QByteArray(RtfReader::MaxBytes, 'a') + "}"
                                               << false << QStringList{""};
        QTest::newRow("huge numbers") << QByteArray("{\\rtf1\\fs99999999999999999999\\li-99999999999999\\u99999999999?x}")
                                      << true << QStringList{QString(QChar(QChar::ReplacementCharacter)) + "x"};
    }
    void documents()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(bool, accepted);
        QFETCH(QStringList, expected);
        QTextDocument document;
        QString error;
        QCOMPARE(RtfReader::read(rtf, &document, &error), accepted);
        // The error string is filled exactly when read() fails and stays empty on success.
        QCOMPARE(error.isEmpty(), accepted);
        QCOMPARE(paragraphs(document), expected);
    }

    void characterFormats()
    {
        QTextDocument document;
        QString error;
        // \deff0 makes font 0 the default, so text that never names a font still gets Arial.
        const QByteArray rtf = "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}}"
                               "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                               "\\fs20 plain {\\b bold {\\i both}} \\ul under\\ulnone {\\f1\\fs36 mono} {\\cf1 red}"
                               "{\\cf2\\plain reset} after}";
        QVERIFY2(RtfReader::read(rtf, &document, &error), qPrintable(error));
        // \fs counts half-points: \fs20 is 10 points, and \fs36 further on is 18.
        QCOMPARE(formatAt(document, QStringLiteral("plain")).fontPointSize(), 10.0);
        QCOMPARE(formatAt(document, QStringLiteral("plain")).fontFamilies().toStringList(), QStringList{"Arial"});
        QCOMPARE(formatAt(document, QStringLiteral("bold")).fontWeight(), int(QFont::Bold));
        QVERIFY(!formatAt(document, QStringLiteral("bold")).fontItalic());
        // The inner {\i group adds italic on top of the bold it inherits from its enclosing group.
        QCOMPARE(formatAt(document, QStringLiteral("both")).fontWeight(), int(QFont::Bold));
        QVERIFY(formatAt(document, QStringLiteral("both")).fontItalic());
        QVERIFY(formatAt(document, QStringLiteral("under")).fontUnderline());
        QVERIFY(!formatAt(document, QStringLiteral("mono")).fontUnderline());
        QCOMPARE(formatAt(document, QStringLiteral("mono")).fontFamilies().toStringList(), QStringList{"Courier New"});
        QCOMPARE(formatAt(document, QStringLiteral("mono")).fontPointSize(), 18.0);
        // \cf1 picks the second colortbl entry, since the empty entry before the first semicolon
        // is index 0.
        QCOMPARE(formatAt(document, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
        // \plain resets character formatting to the reader's defaults, dropping both the \fs20 and
        // the \cf2 set just before it, so the size is 12 points and no foreground is stored.
        QCOMPARE(formatAt(document, QStringLiteral("reset")).fontPointSize(), 12.0);
        QVERIFY(!formatAt(document, QStringLiteral("reset")).hasProperty(QTextFormat::ForegroundBrush));
        // Once the groups close, the outer state returns: normal weight and the \fs20 size.
        QCOMPARE(formatAt(document, QStringLiteral("after")).fontWeight(), int(QFont::Normal));
        QCOMPARE(formatAt(document, QStringLiteral("after")).fontPointSize(), 10.0);
    }

    void paragraphFormats()
    {
        QTextDocument document;
        QString error;
        // \pard resets paragraph properties, so each block keeps only what follows its own \pard,
        // and the last block falls back to left alignment and no margins.
        QVERIFY(RtfReader::read("{\\rtf1\\qc centre\\par\\pard\\qr right\\par\\pard\\qj\\li720\\ri360\\fi-360\\sb120 "
                                "justified\\par\\pard left}",
                                &document, &error));
        const QList<QTextBlock> blocks = {document.findBlockByNumber(0), document.findBlockByNumber(1),
                                          document.findBlockByNumber(2), document.findBlockByNumber(3)};
        // The mask drops vertical alignment bits so only the horizontal choice is compared.
        QCOMPARE(blocks.at(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(blocks.at(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(blocks.at(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
        QCOMPARE(blocks.at(3).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        // Half an inch of indent is 48 pixels of 96 per inch, as text layouts take lengths.
        QCOMPARE(qRound(blocks.at(2).blockFormat().leftMargin()), 48);
        // \ri360 and \fi-360 are a quarter inch: 360 / 1440 × 96 = 24 pixels, negative for a
        // hanging first line.
        QCOMPARE(qRound(blocks.at(2).blockFormat().rightMargin()), 24);
        QCOMPARE(qRound(blocks.at(2).blockFormat().textIndent()), -24);
        // Only the sign of \sb120 is checked, not its converted length.
        QVERIFY(blocks.at(2).blockFormat().topMargin() > 0);
        QCOMPARE(blocks.at(3).blockFormat().leftMargin(), 0.0);
    }

    void shippedTexts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("Cuidados.rtf") << "Cuidados.rtf" << "Cuidados com os medicamentos"
                                      << QStringList{"Onde guardar", "Medicamentos que vão à geladeira", "Descarte correto"};
        QTest::newRow("Modouso.rtf") << "Modouso.rtf" << "Modo de uso dos medicamentos"
                                     << QStringList{"Siga a receita", "Horários e intervalos", "Se esquecer uma dose"};
    }
    void shippedTexts()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QStringList, headings);
        // QFINDTESTDATA returns an empty string when the file is not found, which the next check
        // reports with the file name.
        const QString path = QFINDTESTDATA(QStringLiteral("../../../data/") + file);
        QVERIFY2(!path.isEmpty(), qPrintable(file));
        QTextDocument document;
        QString error;
        QVERIFY2(RtfReader::readFile(path, &document, &error), qPrintable(error));
        const QStringList texts = paragraphs(document);
        QCOMPARE(texts.first(), title);
        // The title is the first block and must also be bold.
        QCOMPARE(formatAt(document, title).fontWeight(), int(QFont::Bold));
        for (const QString &heading : headings)
            QVERIFY2(texts.contains(heading), qPrintable(heading));
        // Lower bounds catch a reader that stops early while still returning success.
        QVERIFY(texts.size() > 20);
        QVERIFY(document.characterCount() > 3000);
        // Nothing of the markup or of the skipped destinations shows through.
        for (const QString &text : texts) {
            QVERIFY2(!text.contains(QLatin1Char('\\')) && !text.contains(QLatin1Char('{')), qPrintable(text));
            QVERIFY(!text.contains(QLatin1String("Tervane")));
            // U+FFFD in the text would mean an escape or Unicode value the reader could not map.
            QVERIFY(!text.contains(QChar(0xFFFD)));
        }
        // A word with a multi-byte accented letter must come through intact.
        QVERIFY(document.toPlainText().contains(QString::fromUtf8("farmacêutico")));
    }

    void unreadableFilesNameThemselves_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("create");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("damaged") << QByteArray("{\\rtf1 {\\b cortado") << true;
        QTest::newRow("not rtf") << QByteArray("PK\x03\x04") << true;
        // A header and closing brace around MaxBytes of text make the file just over the limit.
        QTest::newRow("too large") << QByteArray("{\\rtf1 ") + QByteArray(RtfReader::MaxBytes, 'a') + "}" << true;
    }
    void unreadableFilesNameThemselves()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, create);
        // QTemporaryDir removes itself when the test ends; for "missing" nothing is written, so
        // readFile() gets a path that does not exist.
        const QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Cuidados.rtf"));
        if (create) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        QTextDocument document;
        QString error;
        QVERIFY(!RtfReader::readFile(path, &document, &error));
        // Every kind of failure, a missing file included, must name the file by its
        // native-separator path.
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        // A rejected file leaves the document empty, even one cut off after some readable text.
        QVERIFY(document.isEmpty());
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
