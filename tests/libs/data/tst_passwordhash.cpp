/*
 * Checks that made hashes are Argon2id strings that verify only their own password, get a new salt
 * each time, fit in 128 characters and need no rehash. Weak, foreign, empty, truncated or overlong
 * stored text must fail to verify, and all but the overlong text is flagged for rehash.
 */
#include "data/PasswordHash.h"

#include <QTest>

using namespace Data;

class TestPasswordHash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Makes one hash once, shared by the checks on salt, size and rehash below.
    void initTestCase()
    {
        m_hash = PasswordHash::make("4827");
    }

    void madeHashVerifiesOnlyItsPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("other");
        QTest::newRow("digits") << "4827" << "4828";
        // Upper-casing belongs to the login: the text is hashed as given.
        QTest::newRow("lower case is not upper case") << "abcd" << "ABCD";
        // Accented letters are not folded, so ÇÃO1 must not match CAO1.
        QTest::newRow("accented") << QString::fromUtf8("ÇÃO1") << "CAO1";
    }
    void madeHashVerifiesOnlyItsPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, other);
        const QString hash = PasswordHash::make(password);
        QVERIFY(hash.startsWith("$argon2id$"));
        QVERIFY(hash != password);
        QVERIFY(PasswordHash::verify(hash, password));
        QVERIFY(!PasswordHash::verify(hash, other));
    }

    void samePasswordGivesAnotherSalt()
    {
        const QString again = PasswordHash::make("4827");
        // Each make() uses a new salt, so two hashes of one password differ, yet both verify.
        QVERIFY(again != m_hash);
        QVERIFY(PasswordHash::verify(again, "4827"));
    }

    void hashFitsThePasswordField()
    {
        QVERIFY(m_hash.size() <= 128);
    }

    void freshHashNeedsNoRehash()
    {
        QVERIFY(!PasswordHash::needsRehash(m_hash));
    }

    void weakOrForeignHashesAreRecognised_data()
    {
        QTest::addColumn<QString>("hash");
        // A well-formed Argon2id string with lower cost than the module uses now.
        QTest::newRow("one pass, 8 MiB")
            << "$argon2id$v=19$m=8192,t=1,p=1$c29tZXNhbHRzb21lc2FsdA$"
               "XOPmBUF6yFmS6LUMuEH0C1TtdJMj8JN0exzRg1AoJx0";
        QTest::newRow("empty") << "";
        QTest::newRow("plain text") << "4827";
        QTest::newRow("truncated") << "$argon2id$v=19$m=65536";
    }
    void weakOrForeignHashesAreRecognised()
    {
        QFETCH(QString, hash);
        QVERIFY(PasswordHash::needsRehash(hash));
        QVERIFY(!PasswordHash::verify(hash, "4827"));
    }

    void overlongStoredTextIsRefused()
    {
        // Appending 200 characters takes the text past the 128-character field, and verify refuses
        // it even though its start is a valid hash of 4827.
        QVERIFY(!PasswordHash::verify(m_hash + QString(200, QLatin1Char('A')), "4827"));
    }

private:
    QString m_hash;
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
