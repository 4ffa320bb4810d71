/*
 * Creates the cursors of one window on one database, each owned by `owner`, and keeps QPointers to
 * them so that cursors already destroyed are skipped. open() works in the order cursors were added
 * and stops at the first failure; close() works in reverse order.
 */
#include "forms/CursorSet.h"

#include "data/TableCursor.h"
#include "kit/MostraFalha.h"

using namespace Kit;
using namespace Data;

namespace Forms {

CursorSet::CursorSet(Database &database, QObject *owner)
    : m_database(database)
    , m_owner(owner)
{}

TableCursor *CursorSet::add(const QString &table, const QString &objectName)
{
    auto cursor = new TableCursor(m_database, table, m_owner);
    cursor->setObjectName(objectName.isEmpty() ? QStringLiteral("tb") + table : objectName);
    m_cursors.append(cursor);
    return cursor;
}

bool CursorSet::open(QWidget *messageOwner)
{
    for (TableCursor *cursor : std::as_const(m_cursors)) {
        // Cursors that are already open are left untouched, so calling open() again only retries
        // the ones still closed.
        if (cursor && !cursor->isOpen() && !cursor->open()) {
            MostraFalha(QStringLiteral("abrir a tabela %1").arg(cursor->tableName()), cursor->lastError().text,
                        messageOwner);
            return false;
        }
    }
    return true;
}

void CursorSet::close()
{
    // Details before their masters: they are added after them.
    for (auto it = m_cursors.crbegin(); it != m_cursors.crend(); ++it) {
        if (*it)
            (*it)->close();
    }
}

} // namespace Forms
