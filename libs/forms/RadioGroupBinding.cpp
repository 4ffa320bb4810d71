/*
 * Keeps a radio group's checked button in step with one cursor field and writes a clicked button's
 * stored value at once. Changes to the row, the data or the cursor state all call revert, so the
 * display follows the cursor. A click while browsing, or a refused value, is undone by revert.
 */
#include "forms/RadioGroupBinding.h"

#include "kit/RotinasGerais.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QWidget>

using namespace Kit;
using namespace Data;

namespace Forms {

RadioGroupBinding::RadioGroupBinding(TableCursor *cursor, const QString &field, const QList<Choice> &choices,
                                     QWidget *owner)
    : QObject(owner)
    , m_cursor(cursor)
    , m_field(field)
    , m_group(new QButtonGroup(this))
    , m_owner(owner)
{
    // The buttons join one button group, whose buttonClicked signal reports which choice was
    // taken.
    for (const Choice &choice : choices) {
        m_choices.append({choice.first, choice.second});
        m_group->addButton(choice.first);
    }
    connect(m_group, &QButtonGroup::buttonClicked, this, &RadioGroupBinding::clicked);
    connect(cursor, &TableCursor::currentRowChanged, this, &RadioGroupBinding::revert);
    connect(cursor, &TableCursor::dataChanged, this, &RadioGroupBinding::revert);
    connect(cursor, &TableCursor::stateChanged, this, &RadioGroupBinding::revert);
    revert();
}

void RadioGroupBinding::revert()
{
    // A vanished cursor gives a null string, so no button is checked.
    const QString value = m_cursor ? m_cursor->value(m_field).toString() : QString();
    // An exclusive group cannot show "none checked" otherwise.
    m_group->setExclusive(false);
    // A button that has been destroyed is skipped, because its guarded pointer is null.
    for (const auto &[button, stored] : std::as_const(m_choices)) {
        if (button)
            button->setChecked(!value.isNull() && value == stored);
    }
    m_group->setExclusive(true);
}

void RadioGroupBinding::clicked(QAbstractButton *button)
{
    // In browse the click has already moved the check mark, so revert puts it back.
    if (!m_cursor || m_cursor->state() == TableCursor::State::Browse) {
        revert();
        return;
    }
    for (const auto &[choice, stored] : std::as_const(m_choices)) {
        if (choice != button)
            continue;
        // The value goes to the cursor at once; on refusal the error is shown and the old check
        // mark returns.
        if (!m_cursor->setValue(m_field, stored)) {
            MostraErro(m_cursor->lastError().text, m_owner);
            revert();
        }
        return;
    }
}

} // namespace Forms
