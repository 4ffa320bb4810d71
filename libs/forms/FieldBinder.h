#pragma once

#include "data/TableCursor.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace Forms {

class FieldBinder;

// One control tied to one field of its binder's cursor. Every kind of control answers the same
// small contract, so the binder (and a window) treats them all alike.
class BoundControl
{
public:
    virtual ~BoundControl();
    BoundControl(const BoundControl &) = delete;
    BoundControl &operator=(const BoundControl &) = delete;

    QString field() const { return m_field; }
    Data::FieldType fieldType() const { return m_type; }
    virtual QWidget *widget() const = 0;

    // Read-only while the cursor browses; a control marked always read-only never takes input.
    bool isReadOnly() const { return m_readOnly; }
    void setAlwaysReadOnly(bool on);
    bool isAlwaysReadOnly() const { return m_alwaysReadOnly; }

    // Shows the cursor's value again; anything typed and not written is dropped.
    virtual void revert() = 0;
    // What the control holds, in the form TableCursor::setValue takes.
    virtual QVariant currentValue() const = 0;
    // Typed and not yet written to the cursor.
    virtual bool isModified() const { return false; }

protected:
    BoundControl(FieldBinder *binder, const QString &field);

    virtual void applyReadOnly(bool readOnly) = 0;
    virtual void clearModified() {}
    // Checks what was typed before it is written; shows its own message when it refuses.
    virtual bool validate() { return true; }
    // The user changed the control (an edit finished, an item chosen): the value goes to the cursor,
    // or back to what the cursor holds while the control is read-only.
    void userChanged();
    QVariant cursorValue() const;

    FieldBinder *m_binder;

private:
    friend class FieldBinder;
    void setReadOnly(bool readOnly);

    QString m_field;
    Data::FieldType m_type = Data::FieldType::Alpha;
    bool m_readOnly = true;
    bool m_alwaysReadOnly = false;
};

// Ties a window's controls to the fields of one table cursor: they show the current row, take input
// only while the cursor is in insert or edit, and write what the user changes with setValue when an
// edit is finished or an item chosen. commit() writes whatever is still pending; a window calls it
// before post.
class FieldBinder : public QObject
{
    Q_OBJECT

public:
    enum class ComboStores { Text, Index };

    // Boxes (conversion errors, "Data Inválida!") are owned by `owner`, which also owns the binder.
    FieldBinder(Data::TableCursor *cursor, QWidget *owner);
    ~FieldBinder() override;

    Data::TableCursor *cursor() const { return m_cursor; }
    QWidget *owner() const { return m_owner; }

    // A text field; an Alpha field limits the length to its width (the window may lower it after).
    BoundControl *bindLineEdit(QLineEdit *edit, const QString &field);
    // A date typed as dd/mm/yyyy; a blank date is no value, a wrong one says "Data Inválida!" and
    // keeps the focus and the text.
    BoundControl *bindDateEdit(QLineEdit *edit, const QString &field);
    // A combo box with its own fixed items, storing the chosen item's text or its index.
    BoundControl *bindComboBox(QComboBox *combo, const QString &field, ComboStores stores = ComboStores::Text);
    // A drop-down of another table: shows `displayField` of its rows and stores their `keyField`.
    // The list follows the lookup cursor's rows.
    BoundControl *bindLookupCombo(QComboBox *combo, const QString &field, Data::TableCursor *lookup,
                                  const QString &displayField, const QString &keyField);
    // A logical field: ticked true, unticked false, partly ticked while it has no value.
    BoundControl *bindCheckBox(QCheckBox *box, const QString &field);
    BoundControl *bindMemo(QPlainTextEdit *memo, const QString &field);
    // Shows the value, never edits it.
    BoundControl *bindLabel(QLabel *label, const QString &field);

    QList<BoundControl *> controls() const;
    BoundControl *control(const QWidget *widget) const;

    // Writes every pending change. At the first refusal shows why (the cursor's own text for a
    // conversion or engine error), puts the focus on that control and answers false.
    bool commit();
    // Every control shows the current row again.
    void revert();

Q_SIGNALS:
    // A control's value was written to the cursor.
    void fieldWritten(const QString &field);

private:
    friend class BoundControl;
    BoundControl *add(std::unique_ptr<BoundControl> control);
    bool write(BoundControl *control);
    void applyState();
    void refreshUnmodified();

    QPointer<Data::TableCursor> m_cursor;
    QPointer<QWidget> m_owner;
    std::vector<std::unique_ptr<BoundControl>> m_controls;
};

} // namespace Forms
