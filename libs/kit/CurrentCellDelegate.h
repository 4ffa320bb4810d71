#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace Kit {

// Draws a grid's current cell in colours of its own instead of the style's highlight: in every row, or
// only in the rows the model colours (a row whose model gives a background).
class CurrentCellDelegate : public QStyledItemDelegate
{
public:
    enum Rows { AllRows, ColouredRows };

    CurrentCellDelegate(const QColor &text, const QColor &background, Rows rows, QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QColor m_text;
    QColor m_background;
    Rows m_rows;
};

} // namespace Kit
