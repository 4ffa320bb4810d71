/*
 * Adds two measured operations, each with a project side and a raw SQL side: switching the status
 * of one product line among 50,000 products, and opening the purchase window for a patient with
 * 200 purchases. Building them first tops up the data: ensureProducts inserts the products when
 * their count differs, and ensurePurchases fills the first patient's purchases. Each runs inside
 * one transaction. A failure while preparing is kept as `ready` and `error`, and every repetition
 * of that operation then returns it. Both operations capture the database by reference, so it must
 * outlive them.
 */
#include "ProductBench.h"

#include "data/Database.h"
#include "data/Query.h"
#include "data/TableCursor.h"
#include "data/Transaction.h"
#include "products/LinhaProdutos.h"
#include "products/Unit7.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

#include <memory>

using namespace Data;

namespace {

constexpr int Products = 50'000;
constexpr int ProductsOfTheLine = 5'000;
// The CodClass given to every tenth product; it selects the 5,000 rows both sides update.
const QString Line = QStringLiteral("77");
constexpr int PurchasesOfThePatient = 200;

Sample failed(const QString &error)
{
    Sample sample;
    sample.error = error;
    return sample;
}

// Counts the rows of `table` that meet `condition`. ensurePurchases treats a negative result as a
// failed count.
int countRows(Database &database, const QString &table, const Condition &condition, QString *error)
{
    Query query(database, table);
    query.where(condition);
    return query.count(error);
}

// 50,000 products, every tenth of them in the measured line; made once in the data set.
bool ensureProducts(Database &database, QString *error)
{
    // Products are counted by non-null CodBarra, and the inserts run only when that count is not
    // exactly 50,000.
    if (countRows(database, QStringLiteral("produtos"), Condition::isNotNull(QStringLiteral("CodBarra")), error)
        == Products)
        return true;
    Transaction transaction(database);
    if (!transaction.begin(error))
        return false;
    for (int i = 1; i <= Products; ++i) {
        // Product i gets barcode "789" plus i padded to 10 digits (12 → "7890000000012") and
        // description "PRODUTO" plus (i × 7919) % 50,000 padded to 6 digits. Since 7919 is neither
        // even nor a multiple of 5, every i gives a different description, so description order is
        // a shuffle of insertion order. CodClass is i % 10 as two digits ("03"), or Line when i is
        // a multiple of 10.
        const QVariantMap row{{QStringLiteral("CodBarra"), QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'))},
                              {QStringLiteral("Descricao"), QStringLiteral("PRODUTO %1").arg((i * 7919) % Products, 6, 10, QLatin1Char('0'))},
                              {QStringLiteral("Und_Embalagem"), 30.0},
                              {QStringLiteral("CodClass"), i % 10 == 0 ? Line : QStringLiteral("%1").arg(i % 10, 2, 10, QLatin1Char('0'))},
                              {QStringLiteral("Usocontinuo"), QStringLiteral("SIM")},
                              {QStringLiteral("Status"), QStringLiteral("Ativo")}};
        if (!database.insertRow(QStringLiteral("produtos"), row, error))
            return false;
    }
    return transaction.commit(error);
}

// The first patient gets purchases up to 200 (without a next purchase, so no day's list changes).
bool ensurePurchases(Database &database, qint64 patient, QString *error)
{
    // Counts the patient's existing purchases, so only the missing ones up to 200 are added. If
    // there are already 200 or more, the loop adds nothing and the empty transaction is committed.
    const int has = countRows(database, QStringLiteral("crm"), Condition::equals(QStringLiteral("CodCliente"), patient), error);
    if (has < 0)
        return false;
    Transaction transaction(database);
    if (!transaction.begin(error))
        return false;
    for (int i = has; i < PurchasesOfThePatient; ++i) {
        // Purchase i gets barcode-style code "789" plus i padded to 10 digits, description "COMPRA
        // i", and a purchase date that moves one day per index.
        const QVariantMap row{{QStringLiteral("CodCliente"), patient},
                              {QStringLiteral("CodMedicamento"), QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'))},
                              {QStringLiteral("Descricao"), QStringLiteral("COMPRA %1").arg(i)},
                              {QStringLiteral("Und"), 30.0},
                              {QStringLiteral("Qtde"), 1.0},
                              {QStringLiteral("Posologia"), 1.0},
                              {QStringLiteral("Numdias"), 30.0},
                              {QStringLiteral("ProxCompra"), QDate(1899, 12, 30)},
                              {QStringLiteral("DataCompra"), QDate(2020, 1, 1).addDays(i)},
                              {QStringLiteral("HoraCompra"), QTime(10, 0)}};
        if (!database.insertRow(QStringLiteral("crm"), row, error))
            return false;
    }
    return transaction.commit(error);
}

Operation lineActivation(Database &database, int repetitions)
{
    QString error;
    const bool ready = ensureProducts(database, &error);
    // Even repetitions set "Ativo" and odd ones "Inativo", so each repetition flips the line back
    // from the previous one.
    const auto status = [](int repetition) {
        return repetition % 2 ? QStringLiteral("Inativo") : QStringLiteral("Ativo");
    };
    Operation operation;
    operation.name = QStringLiteral("line_activation_5000_of_50000");
    operation.repetitions = repetitions;
    // Timed: opening the products cursor ordered by Descricao and applying the status to the line
    // through LineStatusWindow. An open failure is turned into a Failed result so the check after
    // the timer handles it. The answer is the number of rows changed.
    operation.project = [&database, ready, error, status](int repetition) {
        if (!ready)
            return failed(error);
        LineStatusWindow::Result result;
        Sample sample;
        sample.ms = elapsedMs([&] {
            TableCursor produtos(database, QStringLiteral("produtos"));
            if (!produtos.setOrderByFields(QStringLiteral("Descricao")) || !produtos.open()) {
                result.outcome = LineStatusWindow::Result::Outcome::Failed;
                result.error = produtos.lastError().text;
                return;
            }
            result = LineStatusWindow::applyStatus(produtos, Line, status(repetition));
        });
        if (result.outcome != LineStatusWindow::Result::Outcome::Done)
            return failed(result.error);
        sample.answer = QString::number(result.changed);
        return sample;
    };
    // One UPDATE in its own transaction, rolled back if exec fails. The answer is the driver's
    // affected-row count, to compare with the project side's changed count.
    operation.raw = [&database, ready, error, status](int repetition) {
        if (!ready)
            return failed(error);
        QString failure;
        int changed = 0;
        Sample sample;
        sample.ms = elapsedMs([&] {
            QSqlDatabase connection = database.connection();
            QSqlQuery update(connection);
            if (!connection.transaction() || !update.prepare(QStringLiteral("UPDATE produtos SET status = ? WHERE codclass = ?"))) {
                failure = connection.lastError().text() + update.lastError().text();
                return;
            }
            update.addBindValue(status(repetition));
            update.addBindValue(Line);
            if (!update.exec()) {
                failure = update.lastError().text();
                connection.rollback();
                return;
            }
            changed = update.numRowsAffected();
            if (!connection.commit())
                failure = connection.lastError().text();
        });
        if (!failure.isEmpty())
            return failed(failure);
        sample.answer = QString::number(changed);
        return sample;
    };
    return operation;
}

Operation purchaseWindowOpen(Database &database, int repetitions)
{
    QString error;
    std::shared_ptr<TableCursor> patients = std::make_shared<TableCursor>(database, QStringLiteral("Clientes"));
    // Positions on the first patient when the operation is built. The code is read even if open
    // failed, but `ready` stops every later use.
    bool ready = patients->open() && patients->first();
    const qint64 code = patients->value(QStringLiteral("CodCliente")).toLongLong();
    if (!ready)
        error = patients->lastError().text;
    // Adds purchases only when the cursor is ready. A failure from either step ends up in `error`.
    ready = ready && ensurePurchases(database, code, &error);
    Operation operation;
    operation.name = QStringLiteral("purchase_window_open_200_purchases");
    operation.repetitions = repetitions;
    operation.project = [&database, patients, ready, error](int) {
        if (!ready)
            return failed(error);
        QString answer;
        std::unique_ptr<TFormCRM> window;
        Sample sample;
        sample.ms = elapsedMs([&] {
            // The window is built on the shared patients cursor, shown, and given one pass of
            // event processing inside the timer, so work queued by showing it is measured. The
            // answer is the purchase cursor's record count and its current ControleCRM.
            window = std::make_unique<TFormCRM>(database, patients.get());
            window->show();
            QApplication::processEvents();
            answer = QString::number(window->tbCRM()->recordCount()) + u':'
                     + window->tbCRM()->value(QStringLiteral("ControleCRM")).toString();
        });
        // Closing is not opening: the window goes after the measurement (closing waits for the
        // cursors' background row-number scans).
        window.reset();
        sample.answer = answer;
        return sample;
    };
    // Unlike the RawStatement sides, this prepares the query inside the timer on every repetition.
    // It reads all rows and answers with their count and the first control number.
    operation.raw = [&database, code, ready, error](int) {
        if (!ready)
            return failed(error);
        QString answer;
        QString failure;
        Sample sample;
        sample.ms = elapsedMs([&] {
            QSqlQuery purchases(database.connection());
            purchases.setForwardOnly(true);
            if (!purchases.prepare(QStringLiteral("SELECT controlecrm, datacompra, codmedicamento, descricao, und, qtde, "
                                                  "posologia, numdias, proxcompra, horacompra FROM crm "
                                                  "WHERE codcliente = ? ORDER BY codcliente, controlecrm"))) {
                failure = purchases.lastError().text();
                return;
            }
            purchases.addBindValue(code);
            if (!purchases.exec()) {
                failure = purchases.lastError().text();
                return;
            }
            int rows = 0;
            QString first;
            while (purchases.next()) {
                if (rows++ == 0)
                    first = QString::number(purchases.value(0).toLongLong());
            }
            answer = QString::number(rows) + u':' + first;
        });
        if (!failure.isEmpty())
            return failed(failure);
        sample.answer = answer;
        return sample;
    };
    return operation;
}

} // namespace

namespace ProductBench {

QList<Operation> all(Database &database, int heavy)
{
    // Line activation runs a quarter as often as the heavy operations, at least 3 times: heavy 10
    // gives 3. The window opening runs `heavy` times.
    return {lineActivation(database, qMax(3, heavy / 4)), purchaseWindowOpen(database, heavy)};
}

} // namespace ProductBench
