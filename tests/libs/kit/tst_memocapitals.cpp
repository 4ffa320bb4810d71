/*
 * Checks that MemoCapitals turns a fixed list of accented Portuguese small letters and a–z into
 * capitals, and leaves every other character as it came. The check runs on the static capitals
 * function and on keys typed into a memo after install. Further tests cover a plain and a rich
 * editor wired through KeyPreview::setMemoCapitals in an active window, and an input-method commit
 * string. The last test shows that text put in by the program is left alone and only later typing
 * is changed.
 */
#include "kit/KeyPreview.h"
#include "kit/MemoCapitals.h"

#include "support/KeyTyping.h"

#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Kit;

class TestMemoCapitals : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The two strings pair by position, so the capital at index i of capital must be the one for
    // the letter at index i of small. For example, index 5 pairs 'ç' with 'Ç'. A letter added to
    // one string must go in at the same place in the other.
    void typedCharacter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString small = QString("áéíóúçãõàèìòùâêîôû");
        const QString capital = QString("ÁÉÍÓÚÇÃÕÀÈÌÒÙÂÊÎÔÛ");
        for (qsizetype i = 0; i < small.size(); ++i)
            QTest::newRow(qPrintable(small.at(i) + QString(" becomes capital"))) << QString(small.at(i))
                                                                             << QString(capital.at(i));
        // Umlauts, ñ, ÿ and å are expected back unchanged, so the mapping is a list of letters and
        // not a general upper-casing; a plain toUpper would turn ä into Ä.
        for (const QChar stays : QString("äëïöüñÿå"))
            QTest::newRow(qPrintable(stays + QString(" stays small"))) << QString(stays) << QString(stays);
        QTest::newRow("a") << "a" << "A";
        QTest::newRow("z") << "z" << "Z";
        QTest::newRow("capital stays") << "Q" << "Q";
        QTest::newRow("digit") << "7" << "7";
        QTest::newRow("space") << " " << " ";
    }

    // The same character goes through the pure function and then through real keystrokes, so both
    // paths must give the same text.
    void typedCharacter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(MemoCapitals::capitals(typed), kept);

        QPlainTextEdit memo;
        MemoCapitals::install(&memo);
        typeText(&memo, typed);
        QCOMPARE(memo.toPlainText(), kept);
    }

    void typedWords_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("ação") << QString("ação") << QString("AÇÃO");
        // ü is not in the list, so it stays small inside an otherwise capitalised word.
        QTest::newRow("lingüiça") << QString("lingüiça") << QString("LINGüIÇA");
        QTest::newRow("mixed text") << QString("Pão, 2x ao dia; não usar.")
                                    << QString("PÃO, 2X AO DIA; NÃO USAR.");
    }

    // The window must be shown and active so that setFocus and the typed keys reach each memo. The
    // Return in the middle checks that the text after a line break is still capitalised. Both the
    // plain and the rich editor must end with the same plain text.
    void typedWords()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QWidget window;
        auto layout = new QVBoxLayout(&window);
        auto plain = new QPlainTextEdit;
        plain->setObjectName("dbCampo6");
        auto rich = new QTextEdit;
        rich->setObjectName("DBMemo1");
        layout->addWidget(plain);
        layout->addWidget(rich);
        KeyPreview keys(&window);
        keys.setMemoCapitals({plain, rich});
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        for (QWidget *memo : {static_cast<QWidget *>(plain), static_cast<QWidget *>(rich)}) {
            memo->setFocus();
            typeText(memo, typed);
            QTest::keyClick(memo, Qt::Key_Return);
            typeText(memo, typed);
        }
        QCOMPARE(plain->toPlainText(), kept + '\n' + kept);
        QCOMPARE(rich->toPlainText(), kept + '\n' + kept);
    }

    // A commit string from an input method arrives without key events and still gets the same
    // rule, so ü stays small here too.
    void inputMethodCommitIsCapitalised()
    {
        QPlainTextEdit memo;
        MemoCapitals::install(&memo);
        QInputMethodEvent commit;
        commit.setCommitString(QString("lingüiça"));
        QCoreApplication::sendEvent(&memo, &commit);
        QCOMPARE(memo.toPlainText(), QString("LINGüIÇA"));
    }

    // setPlainText leaves "ação" in small letters. End moves the cursor past it, so only the typed
    // s becomes S.
    void textSetByTheProgramIsKept()
    {
        QPlainTextEdit memo;
        MemoCapitals::install(&memo);
        memo.setPlainText(QString("ação"));
        QTest::keyClick(&memo, Qt::Key_End);
        typeText(&memo, "s");
        QCOMPARE(memo.toPlainText(), QString("açãoS"));
    }
};

QTEST_MAIN(TestMemoCapitals)
#include "tst_memocapitals.moc"
