/*
 * Binds widgets to fields of one TableCursor. Each BoundControl subclass adapts one widget kind:
 * revert() shows the cursor's value, currentValue() turns the widget's content into a field value,
 * and isModified() tells whether the user typed something not yet written. A user change goes
 * through userChanged() to FieldBinder::write(), which validates and calls setValue() on the
 * cursor, but only outside Browse; a read-only control gets the cursor's value back instead. The
 * binder follows the cursor's signals: a row move re-shows every control, a state change sets
 * read-only flags and then re-shows every control, and a data change re-shows only controls with
 * nothing typed. commit() writes every control still modified, stopping at the first one refused.
 */
#include "forms/FieldBinder.h"

#include "forms/FieldText.h"
#include "kit/RotinasGerais.h"
#include "data/TableCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>

using namespace Kit;
using namespace Data;

namespace Forms {

BoundControl::BoundControl(FieldBinder *binder, const QString &field)
    : m_binder(binder)
    , m_field(field)
{
    // For an unknown field, m_type keeps its default and only a warning is logged.
    const FieldDef *def = binder->cursor() ? binder->cursor()->tableDef().field(field) : nullptr;
    if (def)
        m_type = def->type;
    else
        qWarning("FieldBinder: no field %s in the cursor's table", qPrintable(field));
}

BoundControl::~BoundControl() = default;

void BoundControl::setAlwaysReadOnly(bool on)
{
    m_alwaysReadOnly = on;
    // applyState() recomputes the read-only flag of every control of the binder, not only this
    // one.
    m_binder->applyState();
}

void BoundControl::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // m_readOnly is kept even where applyReadOnly() does nothing (check boxes, labels, lookups),
    // because userChanged() relies on it to undo user changes.
    applyReadOnly(readOnly);
}

void BoundControl::userChanged()
{
    // Some widgets can still be changed when read-only (a click, a combo activation); their change
    // is undone by showing the cursor's value again.
    if (m_readOnly)
        revert();
    else
        m_binder->write(this);
}

QVariant BoundControl::cursorValue() const
{
    TableCursor *cursor = m_binder->cursor();
    // A missing or closed cursor gives a null value, which the widgets show as empty.
    return cursor && cursor->isOpen() ? cursor->value(m_field) : QVariant();
}

namespace {

class BoundLineEdit : public BoundControl
{
public:
    BoundLineEdit(FieldBinder *binder, QLineEdit *edit, const QString &field)
        : BoundControl(binder, field)
        , m_edit(edit)
    {
        if (fieldType() == FieldType::Alpha) {
            // Only Alpha fields with a positive width limit the typed length.
            if (const FieldDef *def = binder->cursor()->tableDef().field(field); def && def->width > 0)
                edit->setMaxLength(def->width);
        }
        // QLineEdit::isModified() is cleared whenever a validator rewrites the text (capitals while
        // typing), so what the user typed is tracked here.
        QObject::connect(edit, &QLineEdit::textEdited, binder, [this] { m_typed = true; });
        QObject::connect(edit, &QLineEdit::editingFinished, binder, [this] {
            // editingFinished also fires when the focus leaves without any change, so only typed
            // text is written.
            if (isModified())
                userChanged();
        });
    }

    QWidget *widget() const override { return m_edit; }

    void revert() override
    {
        if (!m_edit)
            return;
        m_edit->setText(shownText());
        m_typed = false;
    }

    QVariant currentValue() const override
    {
        if (!m_edit)
            return QVariant();
        QString text = m_edit->text();
        // A masked field left blank holds only the mask's punctuation: that is no text at all.
        if (!m_edit->inputMask().isEmpty()
            && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
            text.clear();
        return FieldText::fromText(fieldType(), text);
    }

    bool isModified() const override { return m_edit && m_typed; }

protected:
    void applyReadOnly(bool readOnly) override
    {
        if (m_edit)
            m_edit->setReadOnly(readOnly);
    }

    void clearModified() override
    {
        // Shows the value as the field keeps it (cut to its width, numbers in their own form).
        revert();
    }

    // Alpha values are shown exactly as stored; other types go through FieldText::display().
    virtual QString shownText() const
    {
        const QVariant value = cursorValue();
        return fieldType() == FieldType::Alpha ? value.toString() : FieldText::display(fieldType(), value);
    }

    QPointer<QLineEdit> m_edit;
    bool m_typed = false;
};

class BoundDateEdit : public BoundLineEdit
{
public:
    BoundDateEdit(FieldBinder *binder, QLineEdit *edit, const QString &field)
        : BoundLineEdit(binder, edit, field)
    {
        // Every digit is optional, so a blank or half-typed date still leaves the field and is
        // judged by ValidaData instead of being held back by the mask.
        edit->setInputMask(QStringLiteral("00/00/0000"));
    }

    QVariant currentValue() const override
    {
        if (isBlank())
            return QVariant();
        // A text that does not match FormatoData parses to an invalid QDate.
        return QDate::fromString(m_edit->displayText(), QLatin1String(FormatoData));
    }

protected:
    QString shownText() const override
    {
        return cursorValue().toDate().toString(QLatin1String(FormatoData));
    }

    bool validate() override
    {
        // A blank date is accepted as null. Any other text must pass ValidaData, which is given
        // the owner window.
        if (isBlank() || ValidaData(m_edit->displayText(), m_binder->owner()))
            return true;
        // Back to the date once the focus change under way has ended.
        QTimer::singleShot(0, m_edit, [edit = m_edit] {
            if (edit)
                edit->setFocus();
        });
        return false;
    }

private:
    bool isBlank() const
    {
        // The slashes are removed first, so a date with no digits counts as blank.
        return !m_edit || m_edit->displayText().remove(QLatin1Char('/')).trimmed().isEmpty();
    }
};

class BoundComboBox : public BoundControl
{
public:
    BoundComboBox(FieldBinder *binder, QComboBox *combo, const QString &field, FieldBinder::ComboStores stores)
        : BoundControl(binder, field)
        , m_combo(combo)
        , m_stores(stores)
    {
        // Keys, wheel and the list all end in activated(); a read-only combo puts its value back.
        QObject::connect(combo, &QComboBox::activated, binder, [this] { userChanged(); });
        // An editable combo also writes typed text, tracked the same way as in a line edit.
        if (combo->isEditable()) {
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, binder, [this] { m_typed = true; });
            QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, binder, [this] {
                if (isModified())
                    userChanged();
            });
        }
    }

    QWidget *widget() const override { return m_combo; }

    void revert() override
    {
        if (!m_combo)
            return;
        const QVariant value = cursorValue();
        if (m_stores == FieldBinder::ComboStores::Index) {
            // A null value, or an index beyond the item list, selects nothing. Example: a stored 5
            // with 3 items gives -1.
            const int index = value.isNull() ? -1 : value.toInt();
            m_combo->setCurrentIndex(index < m_combo->count() ? index : -1);
        } else if (m_combo->isEditable()) {
            // An editable combo shows any text; a non-editable one needs an exact item match, and
            // with none findText() gives -1 and nothing is selected.
            m_combo->setCurrentText(value.toString());
        } else {
            m_combo->setCurrentIndex(m_combo->findText(value.toString(), Qt::MatchExactly));
        }
        clearModified();
    }

    QVariant currentValue() const override
    {
        if (!m_combo)
            return QVariant();
        if (m_stores == FieldBinder::ComboStores::Index)
            return m_combo->currentIndex() < 0 ? QVariant() : QVariant(m_combo->currentIndex());
        return m_combo->currentText();
    }

    bool isModified() const override { return m_combo && m_typed; }

protected:
    void applyReadOnly(bool readOnly) override
    {
        // A non-editable combo has nothing to make read-only here; its activations are undone
        // through userChanged().
        if (m_combo && m_combo->isEditable())
            m_combo->lineEdit()->setReadOnly(readOnly);
    }

    void clearModified() override { m_typed = false; }

    QPointer<QComboBox> m_combo;
    FieldBinder::ComboStores m_stores;
    bool m_typed = false;
};

class BoundLookupCombo : public BoundControl
{
public:
    BoundLookupCombo(FieldBinder *binder, QComboBox *combo, const QString &field, TableCursor *lookup,
                     const QString &displayField, const QString &keyField)
        : BoundControl(binder, field)
        , m_combo(combo)
        , m_lookup(lookup)
        , m_displayField(displayField)
        , m_keyField(keyField)
    {
        // Only keys listed from the lookup table can be chosen.
        combo->setEditable(false);
        QObject::connect(combo, &QComboBox::activated, binder, [this] { userChanged(); });
        // When the lookup table's rows change, the list is rebuilt and the field's key is found
        // again in it.
        QObject::connect(lookup, &TableCursor::rowsChanged, binder, [this] { reload(); });
        reload();
    }

    QWidget *widget() const override { return m_combo; }

    void revert() override
    {
        if (!m_combo)
            return;
        const QVariant value = cursorValue();
        int found = -1;
        // Keys are compared as text, so an integer key and an item holding the same digits as text
        // match.
        if (!value.isNull()) {
            const QString key = value.toString();
            for (int i = 0; i < m_combo->count() && found < 0; ++i) {
                if (m_combo->itemData(i).toString() == key)
                    found = i;
            }
        }
        // No matching key, or a null value, selects nothing (-1).
        m_combo->setCurrentIndex(found);
    }

    QVariant currentValue() const override
    {
        if (!m_combo || m_combo->currentIndex() < 0)
            return QVariant();
        return m_combo->currentData();
    }

protected:
    void applyReadOnly(bool) override {}

private:
    void reload()
    {
        if (!m_combo || !m_lookup)
            return;
        m_combo->clear();
        const QStringList fields{m_displayField, m_keyField};
        const int rows = m_lookup->isOpen() ? m_lookup->rowCount() : 0;
        for (int row = 0; row < rows; ++row) {
            // Reads the lookup table one row at a time; a row that does not yield both values is
            // left out.
            const QVariantList values = m_lookup->valuesAt(row, fields);
            if (values.size() == 2)
                m_combo->addItem(values.at(0).toString(), values.at(1));
        }
        // After the list is rebuilt, the field's current key is selected again.
        revert();
    }

    QPointer<QComboBox> m_combo;
    QPointer<TableCursor> m_lookup;
    QString m_displayField;
    QString m_keyField;
};

class BoundCheckBox : public BoundControl
{
public:
    BoundCheckBox(FieldBinder *binder, QCheckBox *box, const QString &field)
        : BoundControl(binder, field)
        , m_box(box)
    {
        // clicked() comes only from the user. When writable, the click ends the tristate, so a
        // null field becomes checked or unchecked; when read-only, the tristate stays so revert()
        // can show the partial state again.
        QObject::connect(box, &QCheckBox::clicked, binder, [this] {
            if (!isReadOnly())
                m_box->setTristate(false);
            userChanged();
        });
    }

    QWidget *widget() const override { return m_box; }

    void revert() override
    {
        if (!m_box)
            return;
        const QVariant value = cursorValue();
        // The box is tristate only while the field is null, so the user cannot click back into the
        // partial state.
        m_box->setTristate(value.isNull());
        m_box->setCheckState(value.isNull() ? Qt::PartiallyChecked
                                            : (value.toBool() ? Qt::Checked : Qt::Unchecked));
    }

    QVariant currentValue() const override
    {
        // The partial state stands for null.
        if (!m_box || m_box->checkState() == Qt::PartiallyChecked)
            return QVariant();
        return m_box->isChecked();
    }

protected:
    void applyReadOnly(bool) override {}

private:
    QPointer<QCheckBox> m_box;
};

class BoundMemo : public BoundControl
{
public:
    BoundMemo(FieldBinder *binder, QPlainTextEdit *memo, const QString &field)
        : BoundControl(binder, field)
        , m_memo(memo)
    {}

    QWidget *widget() const override { return m_memo; }

    void revert() override
    {
        if (!m_memo)
            return;
        m_memo->setPlainText(cursorValue().toString());
        // setPlainText() counts as a change to the document, so its modified flag is cleared after
        // it.
        m_memo->document()->setModified(false);
    }

    QVariant currentValue() const override { return m_memo ? m_memo->toPlainText() : QVariant(); }

    // Nothing is connected for the memo, so its text reaches the cursor only through
    // FieldBinder::commit().
    bool isModified() const override { return m_memo && m_memo->document()->isModified(); }

protected:
    void applyReadOnly(bool readOnly) override
    {
        if (m_memo)
            m_memo->setReadOnly(readOnly);
    }

    void clearModified() override
    {
        if (m_memo)
            m_memo->document()->setModified(false);
    }

private:
    QPointer<QPlainTextEdit> m_memo;
};

class BoundLabel : public BoundControl
{
public:
    BoundLabel(FieldBinder *binder, QLabel *label, const QString &field)
        : BoundControl(binder, field)
        , m_label(label)
    {
        // The label is not yet in the binder's list when this runs; add() then marks it read-only
        // from isAlwaysReadOnly().
        setAlwaysReadOnly(true);
    }

    QWidget *widget() const override { return m_label; }

    void revert() override
    {
        // The value is kept, so currentValue() returns exactly what the label shows.
        m_value = cursorValue();
        if (m_label)
            m_label->setText(FieldText::display(fieldType(), m_value));
    }

    QVariant currentValue() const override { return m_value; }

protected:
    void applyReadOnly(bool) override {}

private:
    QPointer<QLabel> m_label;
    QVariant m_value;
};

} // namespace

FieldBinder::FieldBinder(TableCursor *cursor, QWidget *owner)
    : QObject(owner)
    , m_cursor(cursor)
    , m_owner(owner)
{
    // A new row, another row or a finished insert or edit: what was typed no longer applies.
    connect(cursor, &TableCursor::currentRowChanged, this, &FieldBinder::revert);
    // Read-only flags are set before the values are shown, so controls appear with the new state's
    // values and the right flags.
    connect(cursor, &TableCursor::stateChanged, this, [this] {
        applyState();
        revert();
    });
    // Values set by the window itself, or re-read: the controls with nothing typed follow them.
    connect(cursor, &TableCursor::dataChanged, this, &FieldBinder::refreshUnmodified);
    // After a re-read, rows may hold new values; text the user typed is kept.
    connect(cursor, &TableCursor::rowsChanged, this, &FieldBinder::refreshUnmodified);
}

FieldBinder::~FieldBinder() = default;

BoundControl *FieldBinder::bindLineEdit(QLineEdit *edit, const QString &field)
{
    return add(std::make_unique<BoundLineEdit>(this, edit, field));
}

BoundControl *FieldBinder::bindDateEdit(QLineEdit *edit, const QString &field)
{
    return add(std::make_unique<BoundDateEdit>(this, edit, field));
}

BoundControl *FieldBinder::bindComboBox(QComboBox *combo, const QString &field, ComboStores stores)
{
    return add(std::make_unique<BoundComboBox>(this, combo, field, stores));
}

BoundControl *FieldBinder::bindLookupCombo(QComboBox *combo, const QString &field, TableCursor *lookup,
                                           const QString &displayField, const QString &keyField)
{
    return add(std::make_unique<BoundLookupCombo>(this, combo, field, lookup, displayField, keyField));
}

BoundControl *FieldBinder::bindCheckBox(QCheckBox *box, const QString &field)
{
    return add(std::make_unique<BoundCheckBox>(this, box, field));
}

BoundControl *FieldBinder::bindMemo(QPlainTextEdit *memo, const QString &field)
{
    return add(std::make_unique<BoundMemo>(this, memo, field));
}

BoundControl *FieldBinder::bindLabel(QLabel *label, const QString &field)
{
    return add(std::make_unique<BoundLabel>(this, label, field));
}

QList<BoundControl *> FieldBinder::controls() const
{
    QList<BoundControl *> list;
    // The pointers are owned by the binder and stay valid only while it exists.
    for (const auto &control : m_controls)
        list.append(control.get());
    return list;
}

BoundControl *FieldBinder::control(const QWidget *widget) const
{
    for (const auto &control : m_controls) {
        if (control->widget() == widget)
            return control.get();
    }
    return nullptr;
}

bool FieldBinder::commit()
{
    // In Browse nothing can be written, so there is nothing to commit and the answer is true.
    if (!m_cursor || m_cursor->state() == TableCursor::State::Browse)
        return true;
    for (const auto &control : m_controls) {
        // Controls are written in binding order. The first refusal gets the focus and stops the
        // loop; values written before it stay on the cursor.
        if (control->isModified() && !write(control.get())) {
            if (QWidget *widget = control->widget())
                widget->setFocus();
            return false;
        }
    }
    return true;
}

void FieldBinder::revert()
{
    for (const auto &control : m_controls)
        control->revert();
}

BoundControl *FieldBinder::add(std::unique_ptr<BoundControl> control)
{
    BoundControl *added = control.get();
    m_controls.push_back(std::move(control));
    // The initial read-only flag follows the cursor's state at the moment of binding.
    added->setReadOnly(added->isAlwaysReadOnly() || !m_cursor
                       || m_cursor->state() == TableCursor::State::Browse);
    added->revert();
    return added;
}

bool FieldBinder::write(BoundControl *control)
{
    // Outside an insert or edit, the user's change is undone rather than refused, and no error is
    // reported.
    if (!m_cursor || m_cursor->state() == TableCursor::State::Browse) {
        control->revert();
        return true;
    }
    // validate() runs before the value reaches the cursor; dates check their text here.
    if (!control->validate())
        return false;
    // On a refusal the error is shown and the control keeps its typed text and modified flag, so a
    // later commit() tries it again.
    if (!m_cursor->setValue(control->field(), control->currentValue())) {
        MostraErro(m_cursor->lastError().text, m_owner);
        return false;
    }
    // For line edits this also re-shows the value as the field stored it, for example cut to its
    // width.
    control->clearModified();
    // Emitted only after the cursor accepted the value.
    Q_EMIT fieldWritten(control->field());
    return true;
}

void FieldBinder::applyState()
{
    const bool browsing = !m_cursor || m_cursor->state() == TableCursor::State::Browse;
    // An always-read-only control stays read-only in every state.
    for (const auto &control : m_controls)
        control->setReadOnly(browsing || control->isAlwaysReadOnly());
}

void FieldBinder::refreshUnmodified()
{
    for (const auto &control : m_controls) {
        // Controls with typed, unwritten text are left alone.
        if (!control->isModified())
            control->revert();
    }
}

} // namespace Forms
