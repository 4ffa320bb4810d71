// Plays one workstation of the purchase-entry test: opens the data location named on the command
// line and enters <count> purchases for patient <patient> into crm, each as the purchase window does:
// the table's write lock (waiting without asking), the next purchase number as the last one + 1 read
// inside the lock (in Qtde), insert, post, release.
// Exit code 0 when every purchase was stored; the reason goes to standard error otherwise.

#include "forms/BloqueiaTabela.h"
#include "support/DataTestSupport.h"
#include "data/Database.h"
#include "data/Query.h"
#include "data/TableCursor.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>

#include <cstdio>

using namespace Data;
using namespace Forms;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    PurchaseProbeArguments arguments;
    if (!readPurchaseProbeArguments(app, "tervane-purchaseprobe", &arguments))
        return 2;
    const int patient = arguments.patient;
    const int count = arguments.count;
    const std::unique_ptr<Database> session = std::move(arguments.session);
    TableCursor crm(*session, QStringLiteral("crm"));
    if (!crm.open()) {
        std::fprintf(stderr, "open crm: %s\n", qPrintable(crm.lastError().text));
        return 2;
    }

    for (int i = 1; i <= count; ++i) {
        if (!BloqueiaTabela(crm, 0)) {
            std::fprintf(stderr, "lock: %s\n", qPrintable(crm.lastError().text));
            return 1;
        }
        // Numbered inside the lock from what the table holds, as the purchase window numbers: two
        // workstations that both held the lock would give two purchases one number.
        Query last(*session, QStringLiteral("crm"));
        last.orderBy({QStringLiteral("Qtde")}, Qt::DescendingOrder);
        QString why;
        if (!last.exec(&why)) {
            crm.unlockTable();
            std::fprintf(stderr, "last number: %s\n", qPrintable(why));
            return 1;
        }
        const int number = last.next() ? last.value(QStringLiteral("Qtde")).toInt() + 1 : 1;
        const bool stored = crm.insert() && crm.setValue(QStringLiteral("CodCliente"), patient)
                            && crm.setValue(QStringLiteral("Qtde"), number)
                            && crm.setValue(QStringLiteral("CodMedicamento"), QString::number(i))
                            && crm.setValue(QStringLiteral("Descricao"), QStringLiteral("COMPRA %1").arg(i))
                            && crm.setValue(QStringLiteral("DataCompra"), QDate::currentDate())
                            && crm.setValue(QStringLiteral("HoraCompra"), QTime::currentTime())
                            && crm.post();
        crm.unlockTable();
        if (!stored) {
            std::fprintf(stderr, "purchase %d: %s\n", i, qPrintable(crm.lastError().text));
            return 1;
        }
    }
    return 0;
}
