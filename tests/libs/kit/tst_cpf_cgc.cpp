/*
 * Table-driven test of ValidaCPF on an 11-character string. Each valid row sits next to a copy
 * with one check digit changed. These pairs pin down that a sum remainder of 0 or 1 yields check
 * digit 0 for both the first and second digit, rather than 10, 11 or 1. The remaining rows fix the
 * input rules: only the first eleven characters are read, and those must be ASCII digits.
 * Punctuation, blanks, letters or digits from other scripts fail, and so does a string that is too
 * short.
 */
#include "kit/CPF_CGC.h"

#include <QTest>

using namespace Kit;

class TestCpfCgc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void validaCpf_data()
    {
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<bool>("valido");

        QTest::newRow("valid 529.982.247-25") << "52998224725" << true;
        QTest::newRow("valid 111.444.777-35") << "11144477735" << true;
        QTest::newRow("first digit changed") << "52998224735" << false;
        QTest::newRow("second digit changed") << "52998224726" << false;
        QTest::newRow("check digits swapped") << "52998224752" << false;
        QTest::newRow("body digit changed") << "52998224625" << false;
        QTest::newRow("first sum remainder 1 gives 0") << "12345678909" << true;
        QTest::newRow("first sum remainder 1, digit 10 rejected") << "12345678919" << false;
        QTest::newRow("first sum remainder 0 gives 0") << "82009675304" << true;
        QTest::newRow("first sum remainder 0, digit 11 rejected") << "82009675314" << false;
        QTest::newRow("second sum remainder 0 gives 0") << "89739594840" << true;
        QTest::newRow("second sum remainder 0, digit 1 rejected") << "89739594841" << false;
        QTest::newRow("second sum remainder 1 gives 0") << "69744485540" << true;
        QTest::newRow("second sum remainder 1, digit 1 rejected") << "69744485541" << false;
        // Strings of one repeated digit are accepted, so the function has no rule rejecting them.
        QTest::newRow("all ones pass") << "11111111111" << true;
        QTest::newRow("all zeros pass") << "00000000000" << true;
        QTest::newRow("all twos pass") << "22222222222" << true;
        QTest::newRow("all nines pass") << "99999999999" << true;
        QTest::newRow("characters past the 11th ignored") << "52998224725XYZ" << true;
        QTest::newRow("ten characters") << "5299822472" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("punctuated") << "529.982.247-25" << false;
        QTest::newRow("letter among the first nine") << "52998A24725" << false;
        QTest::newRow("blank among the first nine") << "5299 224725" << false;
        QTest::newRow("letter as check digit") << "529982247A5" << false;
        // The character here is a digit from another script. It must still be rejected, so only
        // ASCII digits count.
        QTest::newRow("non-ASCII digit") << QStringLiteral("52998224٧25") << false;
    }

    void validaCpf()
    {
        QFETCH(QString, cpf);
        QFETCH(bool, valido);
        QCOMPARE(ValidaCPF(cpf), valido);
    }
};

QTEST_GUILESS_MAIN(TestCpfCgc)
#include "tst_cpf_cgc.moc"
