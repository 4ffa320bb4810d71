/*
 * Keeps two lists of widgets or actions and enables exactly one of them for the current state;
 * setState switches both lists at once and signals only on a real change.
 */
#include "kit/RecordButtons.h"

#include <QAction>
#include <QWidget>

namespace Kit {

namespace {

void setItemEnabled(QObject *item, bool enabled)
{
    if (auto widget = qobject_cast<QWidget *>(item))
        widget->setEnabled(enabled);
    else if (auto action = qobject_cast<QAction *>(item))
        action->setEnabled(enabled);
}

// A destroyed item leaves a null pointer here, which both casts turn into no change.
void setItemsEnabled(const QList<QPointer<QObject>> &items, bool enabled)
{
    for (const QPointer<QObject> &item : items)
        setItemEnabled(item, enabled);
}

} // namespace

RecordButtons::RecordButtons(QObject *parent)
    : QObject(parent)
{}

void RecordButtons::addBrowsing(const QList<QObject *> &items)
{
    for (QObject *item : items) {
        m_browsing.append(item);
        // A new item takes the current state at once, even before any setState.
        setItemEnabled(item, m_state == Browsing);
    }
}

void RecordButtons::addEditing(const QList<QObject *> &items)
{
    for (QObject *item : items) {
        m_editing.append(item);
        setItemEnabled(item, m_state == Editing);
    }
}

void RecordButtons::setState(State state)
{
    // Items are re-enabled even when the state is unchanged, so calling setState again brings back
    // items enabled or disabled elsewhere, without a signal.
    const bool changed = state != m_state;
    m_state = state;
    setItemsEnabled(m_browsing, state == Browsing);
    setItemsEnabled(m_editing, state == Editing);
    if (changed)
        Q_EMIT stateChanged(state);
}

} // namespace Kit
