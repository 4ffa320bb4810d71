/*
 * Stores and deletes a questionnaire in one transaction. createQuestionnaire posts the header
 * being included, then adds one row to each page cursor carrying the header's keys;
 * deleteQuestionnaire removes the page rows, then the header. On a failure inside the transaction
 * it is rolled back and reread cancels and refreshes every cursor so they match the tables again.
 * createQuestionnaire then also puts the header back in insert with the values captured before the
 * post.
 */
#include "prm/PrmStore.h"

#include "data/TableCursor.h"
#include "data/Transaction.h"

#include <QVariantMap>

using namespace Data;

namespace PrmStore {

namespace {

const QString Questionario = QStringLiteral("Questionario");
const QString CodCliente = QStringLiteral("CodCliente");

// Always returns false, so a caller can report and fail in one step.
bool failWith(TableCursor &cursor, QString *error)
{
    if (error)
        *error = cursor.lastError().text;
    return false;
}

// What the header being included holds, to put it back in insert after a rollback.
QVariantMap pendingValues(const TableCursor &header)
{
    QVariantMap values;
    for (const FieldDef &field : header.fieldDefs()) {
        // AutoInc fields are left out: the table numbers them on post, so the reopened insert must
        // not carry a value for them.
        if (field.type != FieldType::AutoInc)
            values.insert(field.name, header.value(field.name));
    }
    return values;
}

// After a rollback the cursors still show rows the tables no longer hold: they read them again.
void reread(TableCursor &header, const Pages &pages)
{
    for (TableCursor *page : pages)
        page->cancel();
    header.cancel();
    header.refresh();
    // Pages are refreshed after the header because each page follows the current header through
    // Questionario.
    for (TableCursor *page : pages)
        page->refresh();
}

bool addPage(TableCursor &page, const QVariant &questionario, const QVariant &codCliente)
{
    // The && chain stops at the first failing step, leaving that step's error in the page's
    // lastError.
    return page.insert() && page.setValue(Questionario, questionario) && page.setValue(CodCliente, codCliente)
           && page.post();
}

}

QString pageTable(int page)
{
    // The number is padded to three digits with '0': page 3 gives "PRM003".
    return QStringLiteral("PRM%1").arg(page, 3, 10, QLatin1Char('0'));
}

bool createQuestionnaire(Database &database, TableCursor &header, const Pages &pages, QString *error)
{
    // Captured before the post, since after a rollback and reread the cursor no longer holds what
    // the user typed.
    const QVariantMap pending = pendingValues(header);
    Transaction transaction(database);
    if (!transaction.begin(error))
        return false;
    bool ok = header.post();
    // why keeps the text of the first failure; a failed commit later replaces it with its own.
    QString why = ok ? QString() : header.lastError().text;
    if (ok) {
        // Read after the post, so Questionario is the number the table has just given the header.
        const QVariant questionario = header.value(Questionario);
        const QVariant codCliente = header.value(CodCliente);
        for (TableCursor *page : pages) {
            if (!addPage(*page, questionario, codCliente)) {
                why = page->lastError().text;
                ok = false;
                break;
            }
        }
    }
    // commit runs only when the header and all six pages were posted.
    if (ok && transaction.commit(&why))
        return true;
    transaction.rollback();
    reread(header, pages);
    // Back to the inclusion the user was making, so "Gravar" can be tried again or the row cancelled.
    if (header.state() == TableCursor::State::Browse && header.insert()) {
        // Null values are skipped, leaving those fields as the new insert sets them.
        for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
            if (!it.value().isNull())
                header.setValue(it.key(), it.value());
        }
    }
    if (error)
        *error = why;
    return false;
}

bool deleteQuestionnaire(Database &database, TableCursor &header, const Pages &pages, QString *error)
{
    Transaction transaction(database);
    if (!transaction.begin(error))
        return false;
    for (TableCursor *page : pages) {
        // A page cursor without a row has nothing to delete; pages go before the header they
        // follow.
        if (!page->isEmpty() && !page->deleteRecord()) {
            failWith(*page, error);
            transaction.rollback();
            reread(header, pages);
            return false;
        }
    }
    if (!header.deleteRecord()) {
        failWith(header, error);
        transaction.rollback();
        reread(header, pages);
        return false;
    }
    QString why;
    if (!transaction.commit(&why)) {
        if (error)
            *error = why;
        // After a failed commit the cursors are read again so they show what the tables hold.
        reread(header, pages);
        return false;
    }
    return true;
}

} // namespace PrmStore
