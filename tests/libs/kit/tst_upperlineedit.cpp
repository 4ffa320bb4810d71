/*
 * Drives UpperLineEdit and the upper- and lower-case typing helpers with simulated keys and the
 * clipboard. It checks that typed or pasted text is shown converted, is cut at the maximum length,
 * and leaves the cursor after the inserted text. Each test builds its own widget, so no state
 * passes from one to the next.
 */
#include "kit/UpperLineEdit.h"

#include "support/KeyTyping.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QTest>

using namespace Kit;

class TestUpperLineEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedTextBecomesCapitalsCutAtMaxLength_data()
    {
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("name") << 40 << QString("joão da silva") << QString("JOÃO DA SILVA");
        // With a maximum of 6, "conceição" keeps only its first six letters, giving CONCEI.
        QTest::newRow("cut at max length") << 6 << QString("conceição") << QString("CONCEI");
        // The diaeresis survives uppercasing: ü becomes Ü, as QString::toUpper gives it.
        QTest::newRow("diaeresis follows Qt") << 10 << QString("lingüiça") << QString("LINGÜIÇA");
        QTest::newRow("digits and signs") << 10 << "ap. 2-b" << "AP. 2-B";
    }

    void typedTextBecomesCapitalsCutAtMaxLength()
    {
        QFETCH(int, maxLength);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        UpperLineEdit edit(maxLength);
        typeText(&edit, typed);
        QCOMPARE(edit.text(), shown);
        QCOMPARE(edit.maxLength(), maxLength);
    }

    void pastedTextBecomesCapitalsCutAtMaxLength()
    {
        // With a limit of 8, "RUA " already takes four characters, so only "são " of the pasted
        // text fits, giving "RUA SÃO ".
        UpperLineEdit edit(8);
        typeText(&edit, "rua ");
        QGuiApplication::clipboard()->setText(QString("são joão"));
        edit.paste();
        QCOMPARE(edit.text(), QString("RUA SÃO "));
    }

    void cursorStaysWhereTheLetterWasTyped()
    {
        UpperLineEdit edit;
        typeText(&edit, "silva");
        QTest::keyClick(&edit, Qt::Key_Home);
        typeText(&edit, "da ");
        QCOMPARE(edit.text(), QString("DA SILVA"));
        // Text typed after Home goes before the existing word, and the cursor ends after the three
        // typed characters, not at the end of the text.
        QCOMPARE(edit.cursorPosition(), 3);
    }

    void editableComboBoxTypesCapitals()
    {
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems({"JEJUM", "PRANDIAL"});
        // clearEditText runs after the helper is applied, so the edit field holds only what is
        // typed next.
        setUpperCaseTyping(&combo);
        combo.clearEditText();
        typeText(combo.lineEdit(), QString("pós-refeição"));
        QCOMPARE(combo.currentText(), QString("PÓS-REFEIÇÃO"));
    }

    void lowerCaseTypingForAddresses()
    {
        QLineEdit edit;
        // The helper works on a plain QLineEdit as well: every capital in the address comes out in
        // lower case.
        setLowerCaseTyping(&edit);
        typeText(&edit, "Fulano@Exemplo.COM.BR");
        QCOMPARE(edit.text(), QString("fulano@exemplo.com.br"));
    }
};

QTEST_MAIN(TestUpperLineEdit)
#include "tst_upperlineedit.moc"
