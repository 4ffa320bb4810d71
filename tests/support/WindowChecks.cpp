/*
 * Finds texts that a shown window cuts off. cutTexts() walks every visible descendant within the
 * same top-level window. It flags textual controls that the window's visible region clips, then
 * hands each control, by type, to one check. That check compares the width its text needs in the
 * control's font with the width it has. Every finding goes into one shared list as a line built by
 * describe(). cutCells() applies the same width test to a grid's visible cells.
 * cutTextsWhenShown() shows the window first, because sizes and visibility only settle once it is
 * exposed.
 */
#include "support/WindowChecks.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QTest>
#include <QToolButton>

namespace {

QString withoutMnemonic(QString text)
{
    // "&&" is a literal ampersand and a lone "&" marks a mnemonic. The placeholder keeps literals
    // through the removal, so "Save && &Close" becomes "Save & Close".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// The widest line of the text in the widget's font.
int textWidth(const QWidget *widget, const QString &text)
{
    int widest = 0;
    // Multi-line text is measured line by line, and the widest line decides.
    for (const QString &line : withoutMnemonic(text).split(u'\n'))
        widest = qMax(widest, widget->fontMetrics().horizontalAdvance(line));
    return widest;
}

QString describe(const QWidget *widget, const QString &text, const QString &why)
{
    // Falls back to the class name when the widget has no object name.
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
    return QStringLiteral("%1: \"%2\" %3").arg(name, text.simplified(), why);
}

// A control inside a scrolled area may lie outside the visible part by design.
bool insideScrolledArea(const QWidget *widget, const QWidget *window)
{
    // Stops at the window, so scroll areas above it do not count.
    for (const QWidget *parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(parent))
            return true;
    }
    return false;
}

void checkLabel(const QLabel *label, QStringList &cut)
{
    // Rich text and pixmaps are skipped, since a plain-text width does not measure them.
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull())
        return;
    const QRect room = label->contentsRect();
    if (label->wordWrap()) {
        // A wrapping label can grow in height, so the test asks for the height its text needs at
        // the present width.
        if (label->heightForWidth(label->width()) > label->height())
            cut << describe(label, label->text(), QStringLiteral("needs more height"));
        return;
    }
    // Margin counts on both sides, and a negative indent counts as 0. For example, text 80 px,
    // margin 2 and indent 0 need 84 px of contents width.
    const int needed = textWidth(label, label->text()) + 2 * label->margin() + qMax(0, label->indent());
    if (needed > room.width())
        cut << describe(label, label->text(), QStringLiteral("needs %1 px, has %2").arg(needed).arg(room.width()));
}

void checkButton(const QAbstractButton *button, QStringList &cut)
{
    if (button->text().isEmpty())
        return;
    int needed = 0;
    if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button)) {
        // A check box's or radio button's size hint already includes its indicator and spacing.
        needed = button->sizeHint().width();
    } else {
        // The text plus the least frame a style draws around it; push buttons' own minimum width aside.
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        needed = textWidth(button, button->text()) + margin;
        // A tool button that shows its icon is skipped, because its text is not all it draws.
        if (auto tool = qobject_cast<const QToolButton *>(button); tool && !tool->icon().isNull()
            && tool->toolButtonStyle() != Qt::ToolButtonTextOnly)
            return;
    }
    if (needed > button->width())
        cut << describe(button, button->text(), QStringLiteral("needs %1 px, has %2").arg(needed).arg(button->width()));
}

void checkGroup(const QGroupBox *group, QStringList &cut)
{
    if (group->title().isEmpty())
        return;
    // Adds a fixed 16 px to the title width.
    const int needed = textWidth(group, group->title()) + 16;
    if (needed > group->width())
        cut << describe(group, group->title(), QStringLiteral("needs %1 px, has %2").arg(needed).arg(group->width()));
}

void checkTabs(const QTabBar *tabs, QStringList &cut)
{
    for (int index = 0; index < tabs->count(); ++index) {
        const int needed = textWidth(tabs, tabs->tabText(index));
        const QRect tab = tabs->tabRect(index);
        // A tab is flagged when it is narrower than its text or reaches past the bar's right edge.
        if (needed > tab.width() || tab.right() > tabs->width())
            cut << describe(tabs, tabs->tabText(index), QStringLiteral("tab cut"));
    }
}

void checkHeader(const QHeaderView *header, QStringList &cut)
{
    // Only horizontal headers with a model are checked, since their titles come from headerData().
    if (header->orientation() != Qt::Horizontal || !header->model())
        return;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString title = header->model()->headerData(section, Qt::Horizontal).toString();
        const int size = header->sectionSize(section);
        const int needed = textWidth(header, title) + 2 * margin;
        // The position is in viewport coordinates, so the result depends on how far the grid is
        // scrolled.
        const int right = header->sectionViewportPosition(section) + size;
        if (needed > size)
            cut << describe(header, title, QStringLiteral("column needs %1 px, has %2").arg(needed).arg(size));
        else if (right > header->viewport()->width())
            cut << describe(header, title, QStringLiteral("column beyond the grid's edge"));
    }
}

void checkToolBar(const QToolBar *bar, QStringList &cut)
{
    for (const QToolButton *button : bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        // QToolBar's extension button shows only when some of its buttons do not fit.
        if (button->objectName() == QLatin1String("qt_toolbar_ext_button") && button->isVisible())
            cut << describe(bar, QStringLiteral("»"), QStringLiteral("buttons hidden in the overflow"));
    }
}

} // namespace

QStringList WindowChecks::cutTexts(const QWidget *window)
{
    QStringList cut;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // Skips children that live in another top-level window, such as dialogs parented to this
        // one.
        if (!widget->isVisible() || widget->window() != window->window())
            continue;
        const bool textual = qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget)
                             || qobject_cast<const QGroupBox *>(widget);
        // The visible region's bounding rect is smaller than rect() when a parent or the window
        // clips the control.
        if (textual && !insideScrolledArea(widget, window) && widget->visibleRegion().boundingRect() != widget->rect())
            cut << describe(widget, widget->property("text").toString(), QStringLiteral("cut off by its window"));
        // The else-if chain gives each widget one check. QAbstractButton covers check boxes, radio
        // buttons and tool buttons.
        if (auto label = qobject_cast<const QLabel *>(widget))
            checkLabel(label, cut);
        else if (auto button = qobject_cast<const QAbstractButton *>(widget))
            checkButton(button, cut);
        else if (auto group = qobject_cast<const QGroupBox *>(widget))
            checkGroup(group, cut);
        else if (auto tabs = qobject_cast<const QTabBar *>(widget))
            checkTabs(tabs, cut);
        else if (auto header = qobject_cast<const QHeaderView *>(widget))
            checkHeader(header, cut);
        else if (auto bar = qobject_cast<const QToolBar *>(widget))
            checkToolBar(bar, cut);
    }
    return cut;
}

QStringList WindowChecks::cutCells(const QTableView *grid)
{
    QStringList cut;
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return cut;
    // The focus frame margin plus one pixel, counted on both sides of the cell.
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    // rowAt() returns -1 where no row is. The first row is clamped to 0, and when the rows end
    // above the viewport's bottom, the last model row is used. An empty model gives last -1, and
    // the loop does not run.
    const int first = qMax(0, grid->rowAt(0));
    int last = grid->rowAt(grid->viewport()->height() - 1);
    if (last < 0)
        last = model->rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (grid->isColumnHidden(column))
                continue;
            const QString text = model->index(row, column).data().toString();
            const int needed = grid->fontMetrics().horizontalAdvance(text) + margin;
            if (needed > grid->columnWidth(column))
                cut << describe(grid, text, QStringLiteral("cell needs %1 px, has %2").arg(needed).arg(grid->columnWidth(column)));
        }
    }
    return cut;
}

QStringList WindowChecks::cutTextsWhenShown(QWidget *window)
{
    window->show();
    // A window that is never exposed yields a single entry with its object name.
    if (!QTest::qWaitForWindowExposed(window))
        return {QStringLiteral("%1: never shown").arg(window->objectName())};
    return cutTexts(window);
}
