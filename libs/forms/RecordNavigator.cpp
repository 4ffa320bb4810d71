/*
 * Builds four tool buttons that move a table cursor to the first, prior, next or last row, and
 * enables them from the cursor's position and state. Each click calls the matching TableCursor
 * method through a member pointer, then refreshes the buttons and either emits moved or shows the
 * cursor's error. setTable swaps the watched cursor; its signals keep the buttons current.
 */
#include "forms/RecordNavigator.h"

#include "kit/RotinasGerais.h"
#include "data/TableCursor.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

using namespace Kit;
using namespace Data;

namespace Forms {

RecordNavigator::RecordNavigator(TableCursor *table, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigator"));
    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The buttons are made in the order first, prior, next, last, which is the order setHints
    // reads its list in.
    m_first = addButton(QStringLiteral("btPrimeiro"), QStyle::SP_MediaSkipBackward, &TableCursor::first);
    m_prior = addButton(QStringLiteral("btAnterior"), QStyle::SP_MediaSeekBackward, &TableCursor::prior);
    m_next = addButton(QStringLiteral("btProximo"), QStyle::SP_MediaSeekForward, &TableCursor::next);
    m_last = addButton(QStringLiteral("btUltimo"), QStyle::SP_MediaSkipForward, &TableCursor::last);
    setHints({QStringLiteral("primeiro"), QStringLiteral("anterior"), QStringLiteral("próximo"),
              QStringLiteral("último")});
    setTable(table);
}

// The connections to the previous cursor are dropped first, so that cursor no longer refreshes
// this navigator; a null table leaves all four buttons off.
void RecordNavigator::setTable(TableCursor *table)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_table = table;
    if (table) {
        m_connections << connect(table, &TableCursor::currentRowChanged, this, &RecordNavigator::updateButtons)
                      << connect(table, &TableCursor::rowsChanged, this, &RecordNavigator::updateButtons)
                      << connect(table, &TableCursor::stateChanged, this, &RecordNavigator::updateButtons);
    }
    updateButtons();
}

void RecordNavigator::setHints(const QStringList &hints)
{
    // A short list leaves the remaining buttons with an empty tool tip, since value(i) gives an
    // empty string past the end.
    const QList<QToolButton *> buttons{m_first, m_prior, m_next, m_last};
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setToolTip(hints.value(i));
}

QToolButton *RecordNavigator::addButton(const QString &objectName, int icon, bool (TableCursor::*move)())
{
    auto button = new QToolButton(this);
    button->setObjectName(objectName);
    // The icon arrives as an int and is cast back to the style's StandardPixmap.
    button->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon), nullptr, this));
    button->setAutoRaise(true);
    // NoFocus keeps a click from taking the focus away from the control being used.
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, move] {
        if (!m_table)
            return;
        // The buttons are refreshed whether or not the move worked, and moved is emitted only when
        // the cursor method returned true.
        const bool moved = (m_table->*move)();
        updateButtons();
        if (moved)
            Q_EMIT this->moved();
        else
            MostraErro(m_table->lastError().text, window());
    });
    return button;
}

void RecordNavigator::updateButtons()
{
    // Browsing requires an open, non-empty cursor in browse; otherwise atStart and atEnd are both
    // true and all four buttons go off.
    const bool browsing = m_table && m_table->isOpen() && m_table->state() == TableCursor::State::Browse
                          && !m_table->isEmpty();
    // On the first row bof is true, so first and prior go off while next and last stay on.
    const bool atStart = !browsing || m_table->bof();
    const bool atEnd = !browsing || m_table->eof();
    m_first->setEnabled(!atStart);
    m_prior->setEnabled(!atStart);
    m_next->setEnabled(!atEnd);
    m_last->setEnabled(!atEnd);
}

} // namespace Forms
