/*
 * Tests ExternalPrograms::firstAvailable. It returns the first command line, in the order given,
 * whose program can be found, or an empty list when none can. The rows assume that sh and env
 * exist on the test machine and that the made-up tool name does not. Empty command lines are
 * passed over instead of ending the search.
 */
#include "kit/ExternalPrograms.h"

#include <QTest>

using namespace Kit;

using Commands = QList<QStringList>;

class TestExternalPrograms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstAvailable_data()
    {
        QTest::addColumn<Commands>("commands");
        QTest::addColumn<QStringList>("chosen");

        const QStringList missing = {QStringLiteral("tervane-no-such-tool-xyz")};
        const QStringList shell = {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("exit 0")};
        const QStringList env = {QStringLiteral("env")};
        QTest::newRow("skips missing tools") << Commands{missing, shell, env} << shell;
        QTest::newRow("keeps the order given") << Commands{env, shell} << env;
        QTest::newRow("skips empty command lines") << Commands{{}, shell} << shell;
        QTest::newRow("none available") << Commands{missing} << QStringList();
        QTest::newRow("nothing to choose from") << Commands{} << QStringList();
    }

    void firstAvailable()
    {
        QFETCH(Commands, commands);
        QFETCH(QStringList, chosen);
        QCOMPARE(ExternalPrograms::firstAvailable(commands), chosen);
    }
};

QTEST_GUILESS_MAIN(TestExternalPrograms)
#include "tst_externalprograms.moc"
