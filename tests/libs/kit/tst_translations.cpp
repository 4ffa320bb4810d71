/*
 * Checks that Translations::install turns Qt's own button texts and the default locale into
 * Brazilian Portuguese, starting from an English default locale. initTestCase sets that locale and
 * installs the translations once. The button test and the locale test depend on that shared state,
 * so they rely on it having run first.
 */
#include "kit/Translations.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace Kit;

class tst_Translations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void standardButtonsReadPortuguese_data();
    void standardButtonsReadPortuguese();
    void datesAndNumbersAreBrazilian();
};

void tst_Translations::initTestCase()
{
    // Whatever the machine's language: the test runs as the programs do on an English system.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Translations::install();
}

void tst_Translations::standardButtonsReadPortuguese_data()
{
    // The button is held as an int so that one column can feed both QMessageBox and
    // QDialogButtonBox, whose StandardButton types are cast from it below.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    // Yes and No are expected with an ampersand mnemonic in their translated text; Cancel and
    // Close are expected without one.
    QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringLiteral("&Sim");
    QTest::newRow("No") << int(QMessageBox::No) << QStringLiteral("&Não");
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringLiteral("Cancelar");
    QTest::newRow("Close") << int(QMessageBox::Close) << QStringLiteral("Fechar");
}

void tst_Translations::standardButtonsReadPortuguese()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::StandardButton(button));
    // The same number is cast to both enums, whose StandardButton values coincide, so each row
    // checks both kinds of dialog.
    QCOMPARE(box.button(QMessageBox::StandardButton(button))->text(), text);

    QDialogButtonBox buttons{QDialogButtonBox::StandardButton(button)};
    QCOMPARE(buttons.button(QDialogButtonBox::StandardButton(button))->text(), text);
}

void tst_Translations::datesAndNumbersAreBrazilian()
{
    QCOMPARE(QLocale().monthName(12), QStringLiteral("dezembro"));
    // Expects a dot between thousands and a comma before the decimals: 1234.5 with two decimals
    // reads 1.234,50.
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    QCalendarWidget calendar;
    // A widget created after install takes the default locale, so the calendar reports pt_BR.
    QCOMPARE(calendar.locale().name(), QStringLiteral("pt_BR"));
}

QTEST_MAIN(tst_Translations)
#include "tst_translations.moc"
