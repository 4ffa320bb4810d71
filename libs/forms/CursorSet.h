#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QObject;
class QWidget;
namespace Data {
class Database;
class TableCursor;
}

namespace Forms {

// The tables a window works on, each a cursor named "tb" + its table unless named otherwise, opened
// together with one failure rule: the first table that cannot be opened is told as "Não foi possível
// abrir a tabela <tabela>: <the engine's words>" and the window goes on with what it has. All of them are
// closed together when the window goes, the last added first. Orders, filters and master links are set
// on the cursors between add() and open().
class CursorSet
{
public:
    CursorSet(Data::Database &database, QObject *owner);

    Data::Database &database() const { return m_database; }
    Data::TableCursor *add(const QString &table, const QString &objectName = QString());
    // False once a table failed (after telling it, owned by `messageOwner`).
    bool open(QWidget *messageOwner);
    void close();

private:
    Data::Database &m_database;
    QObject *m_owner;
    QList<QPointer<Data::TableCursor>> m_cursors;
};

} // namespace Forms
