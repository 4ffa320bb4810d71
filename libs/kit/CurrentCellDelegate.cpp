/*
 * Recolours only the view's current index while its style options are built; every other cell is
 * painted as the base delegate does.
 */
#include "kit/CurrentCellDelegate.h"

#include <QAbstractItemView>

namespace Kit {

CurrentCellDelegate::CurrentCellDelegate(const QColor &text, const QColor &background, Rows rows, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_text(text)
    , m_background(background)
    , m_rows(rows)
{
}

void CurrentCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto view = qobject_cast<const QAbstractItemView *>(option->widget);
    // Applies only inside an item view and only to its current index.
    if (!view || index != view->currentIndex())
        return;
    if (m_rows == ColouredRows && !index.data(Qt::BackgroundRole).isValid())
        return;
    option->backgroundBrush = QBrush(m_background);
    option->palette.setColor(QPalette::Text, m_text);
    option->palette.setColor(QPalette::HighlightedText, m_text);
    // Clearing the selected, hover and focus states keeps the style from painting its own
    // highlight over the chosen brush and text colour.
    option->state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
}

} // namespace Kit
