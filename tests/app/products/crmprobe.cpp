// Plays one workstation of the purchase test: opens the data location named on the command line and
// enters <count> purchases for patient <patient> through the purchase window, as a pharmacist would:
// F8, the product, Enter, Enter, the packages, the daily dose, the grace days, F12.
// Exit code 0 when every purchase was stored without a message; the reason goes to standard error.

#include "data/TableCursor.h"
#include "kit/MessageBoxes.h"
#include "products/Unit7.h"
#include "support/DataTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

using namespace Kit;
using namespace Data;

namespace {

void enter(const QString &text)
{
    if (auto field = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        field->setText(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PurchaseProbeArguments arguments;
    if (!readPurchaseProbeArguments(app, "tervane-crmprobe", &arguments))
        return 2;
    const int patient = arguments.patient;
    const int count = arguments.count;
    const std::unique_ptr<Database> session = std::move(arguments.session);
    TableCursor patients(*session, QStringLiteral("Clientes"));
    if (!patients.open() || !patients.findKey({patient})) {
        std::fprintf(stderr, "patient %d: %s\n", patient, qPrintable(patients.lastError().text));
        return 2;
    }

    // The test holds the table for a while first: the window waits as long as it takes.
    TFormCRM::setLockWaitMs(60000);
    MessageBoxResponder responder;
    auto window = new TFormCRM(*session, &patients);
    window->show();
    if (!QTest::qWaitForWindowActive(window)) {
        std::fprintf(stderr, "the purchase window did not become active\n");
        return 2;
    }
    for (int i = 1; i <= count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        enter(QStringLiteral("LOSARTANA")); // to the product list
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        enter(QString::number(i));
        enter(QStringLiteral("1"));
        enter(QStringLiteral("0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        if (!responder.boxes().isEmpty()) {
            std::fprintf(stderr, "purchase %d: %s\n", i, qPrintable(responder.texts().join(QLatin1Char('|'))));
            return 1;
        }
    }
    delete window;
    return 0;
}
