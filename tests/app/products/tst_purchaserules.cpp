/*
 * Pins down PurchaseRules with table-driven cases: the duration in days from package units,
 * quantity and posologia; the next purchase date from a base date, a duration and grace days; and
 * the parsing of typed integers and dd/MM/yyyy dates with their Portuguese error messages. Each
 * _data slot lists inputs and the expected result, and the matching slot feeds them to one
 * PurchaseRules call.
 */
#include "products/PurchaseRules.h"

#include <QtTest>

class tst_PurchaseRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The days come from und × qtde / posologia, rounded half to even: 7.5 gives 8, 2.5 gives 2,
    // 3.5 gives 4, and -7.5 gives -8. A posologia of zero or below gives 0, and so does a
    // double-typed und with no value.
    void duracao_data()
    {
        QTest::addColumn<QVariant>("und");
        QTest::addColumn<qint64>("qtde");
        QTest::addColumn<qint64>("posologia");
        QTest::addColumn<qint64>("dias");
        QTest::newRow("30 x 1 / 4: 7,5 goes to 8") << QVariant(30.0) << qint64(1) << qint64(4) << qint64(8);
        QTest::newRow("10 x 1 / 4: 2,5 goes to 2") << QVariant(10.0) << qint64(1) << qint64(4) << qint64(2);
        QTest::newRow("14 x 1 / 4: 3,5 goes to 4") << QVariant(14.0) << qint64(1) << qint64(4) << qint64(4);
        QTest::newRow("30 x 2 / 2") << QVariant(30.0) << qint64(2) << qint64(2) << qint64(30);
        QTest::newRow("20 x 1 / 3: 6,67 goes to 7") << QVariant(20.0) << qint64(1) << qint64(3) << qint64(7);
        QTest::newRow("20 x 1 / 6: 3,33 goes to 3") << QVariant(20.0) << qint64(1) << qint64(6) << qint64(3);
        QTest::newRow("posologia 0") << QVariant(30.0) << qint64(1) << qint64(0) << qint64(0);
        QTest::newRow("negative posologia") << QVariant(30.0) << qint64(1) << qint64(-2) << qint64(0);
        QTest::newRow("package units without value") << QVariant(QMetaType(QMetaType::Double)) << qint64(3)
                                                      << qint64(1) << qint64(0);
        // Package units are rounded half to even before the division: both 29.5 and 30.5 become
        // 30, so 30 / 4 = 7.5 gives 8.
        QTest::newRow("package units rounded first: 29,5 is 30") << QVariant(29.5) << qint64(1) << qint64(4)
                                                                 << qint64(8);
        QTest::newRow("package units rounded first: 30,5 is 30") << QVariant(30.5) << qint64(1) << qint64(4)
                                                                 << qint64(8);
        QTest::newRow("negative packages: -7,5 goes to -8") << QVariant(30.0) << qint64(-1) << qint64(4) << qint64(-8);
    }
    void duracao()
    {
        QFETCH(QVariant, und);
        QFETCH(qint64, qtde);
        QFETCH(qint64, posologia);
        QFETCH(qint64, dias);
        QCOMPARE(PurchaseRules::duracao(und, qtde, posologia), dias);
    }

    // From 2024-02-20 the result is duracao + carencia days later. 8 + 2 = 10 crosses 29 February
    // and lands on 1 March. A sum of zero or less gives an invalid QDate, meaning no next
    // purchase.
    void proximaCompra_data()
    {
        QTest::addColumn<qint64>("duracao");
        QTest::addColumn<qint64>("carencia");
        QTest::addColumn<QDate>("expected");
        const QDate hoje(2024, 2, 20);
        QTest::newRow("8 days") << qint64(8) << qint64(0) << QDate(2024, 2, 28);
        QTest::newRow("across the leap day") << qint64(8) << qint64(2) << QDate(2024, 3, 1);
        QTest::newRow("negative grace days") << qint64(30) << qint64(-5) << hoje.addDays(25);
        QTest::newRow("0 and 0: today, no next purchase") << qint64(0) << qint64(0) << QDate();
        QTest::newRow("30 and -30: today, no next purchase") << qint64(30) << qint64(-30) << QDate();
        QTest::newRow("before today") << qint64(2) << qint64(-5) << QDate();
        QTest::newRow("tomorrow") << qint64(0) << qint64(1) << QDate(2024, 2, 21);
    }
    void proximaCompra()
    {
        QFETCH(qint64, duracao);
        QFETCH(qint64, carencia);
        QFETCH(QDate, expected);
        QCOMPARE(PurchaseRules::proximaCompra(QDate(2024, 2, 20), duracao, carencia), expected);
    }

    // On failure the message quotes the typed text. A comma decimal such as "1,5" is rejected,
    // while a minus sign is accepted.
    void inteiro_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("number") << "12" << true << qint64(12) << QString();
        QTest::newRow("zero") << "0" << true << qint64(0) << QString();
        QTest::newRow("negative") << "-30" << true << qint64(-30) << QString();
        QTest::newRow("empty") << "" << false << qint64(0) << QStringLiteral("'' não é um valor inteiro válido.");
        QTest::newRow("letters") << "1A" << false << qint64(0) << QStringLiteral("'1A' não é um valor inteiro válido.");
        QTest::newRow("decimal") << "1,5" << false << qint64(0)
                                 << QStringLiteral("'1,5' não é um valor inteiro válido.");
    }
    void inteiro()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        QFETCH(QString, message);
        // Starting from -99 proves a successful call writes the value, e.g. "0" must give 0.
        qint64 read = -99;
        QString said;
        QCOMPARE(PurchaseRules::inteiro(text, &read, &said), ok);
        if (ok)
            QCOMPARE(read, value);
        else
            QCOMPARE(said, message);
    }

    // Empty text is accepted as "no date" and yields an invalid QDate. An impossible day such as
    // 31/02/2024 is rejected.
    void data_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDate>("value");
        QTest::newRow("empty is no date") << "" << true << QDate();
        QTest::newRow("date") << "05/01/2006" << true << QDate(2006, 1, 5);
        QTest::newRow("no such day") << "31/02/2024" << false << QDate();
        QTest::newRow("text") << "AMANHÃ" << false << QDate();
    }
    void data()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QDate, value);
        // Starting from 1/1/1 proves the empty case overwrites read with an invalid QDate.
        QDate read(1, 1, 1);
        QString said;
        QCOMPARE(PurchaseRules::data(text, &read, &said), ok);
        if (ok)
            QCOMPARE(read, value);
        else
            QCOMPARE(said, QStringLiteral("'%1' não é uma data válida.").arg(text));
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_PurchaseRules)
#include "tst_purchaserules.moc"
