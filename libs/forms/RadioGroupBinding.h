#pragma once

#include "data/TableCursor.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QButtonGroup;
class QWidget;

namespace Forms {

// A group of radio buttons tied to one field of a table cursor, each button standing for the value it
// stores ("0"/"1", "Em andamento"/"Finalizado"). The buttons show the current row (none checked for any
// other value), take a click only while the cursor is in insert or edit, and write the clicked button's
// value to the cursor at once. A refused value is shown in the error box owned by `owner`.
class RadioGroupBinding : public QObject
{
    Q_OBJECT

public:
    using Choice = QPair<QAbstractButton *, QString>;

    RadioGroupBinding(Data::TableCursor *cursor, const QString &field, const QList<Choice> &choices, QWidget *owner);

    QString field() const { return m_field; }
    // Checks the button of the cursor's value again.
    void revert();

private:
    void clicked(QAbstractButton *button);

    QPointer<Data::TableCursor> m_cursor;
    QString m_field;
    QList<QPair<QPointer<QAbstractButton>, QString>> m_choices;
    QButtonGroup *m_group = nullptr;
    QPointer<QWidget> m_owner;
};

} // namespace Forms
