#pragma once

#include "data/TableCursor.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QToolButton;

namespace Forms {

// The four record buttons first, prior, next and last of a tool bar, moving one table cursor.
// First and prior are off at the beginning (bof), next and last at the end (eof), all four while
// the table is empty or in insert or edit. The navigator is one widget, so a window's record-button
// states switch it as a whole.
class RecordNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit RecordNavigator(Data::TableCursor *table = nullptr, QWidget *parent = nullptr);

    Data::TableCursor *table() const { return m_table; }
    void setTable(Data::TableCursor *table);

    // Tool tips of first, prior, next and last (by default "primeiro", "anterior", "próximo", "último").
    void setHints(const QStringList &hints);

    QToolButton *lastButton() const { return m_last; }

Q_SIGNALS:
    // One of the buttons moved the table.
    void moved();

private:
    QToolButton *addButton(const QString &objectName, int icon, bool (Data::TableCursor::*move)());
    void updateButtons();

    QPointer<Data::TableCursor> m_table;
    QToolButton *m_first = nullptr;
    QToolButton *m_prior = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace Forms
