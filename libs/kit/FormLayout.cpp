/*
 * Builds Qt layouts from initializer lists of Items, each holding a widget, a nested layout, a
 * caption, a stretch or a fixed space. Column and Row pour the items into a box layout in order,
 * while Form pairs each caption with the item after it as a labelled row. Captions become QLabels
 * named from their buddy or their text so tests can reach them. Helper functions create push
 * buttons, button rows, tool buttons, read-only grids, centred titles and group boxes following
 * the same naming rules.
 */
#include "kit/FormLayout.h"

#include "kit/Accessibility.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace Kit {

namespace Layouting {

namespace {

// Merges the lambdas into one callable so std::visit picks the one matching the Item's current
// alternative.
template<class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template<class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

QString nameFromCaption(const QString &prefix, const QString &caption)
{
    // Decomposed, the accents are marks of their own and go with the blanks and signs.
    static const QRegularExpression notAsciiLetterOrDigit("[^A-Za-z0-9]");
    // Example: "&Código" loses its mnemonic, the decomposed accent is removed with the other
    // non-ASCII characters, and prefix "lb" gives "lbCodigo".
    const QString decomposed = Accessibility::withoutMnemonic(caption).normalized(QString::NormalizationForm_D);
    return prefix + QString(decomposed).remove(notAsciiLetterOrDigit);
}

// Labels get names too, so tests can reach them: "lb" plus what they label.
QString labelName(const QString &caption, const QWidget *buddy)
{
    // A buddy's name wins over the caption: a label for a field named "Cliente" is "lbCliente".
    if (buddy && !buddy->objectName().isEmpty())
        return "lb" + buddy->objectName();
    return nameFromCaption("lb", caption);
}

QLabel *newLabel(const QString &caption, QWidget *buddy = nullptr)
{
    auto label = new QLabel(caption);
    label->setObjectName(labelName(caption, buddy));
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QBoxLayout *fillBox(QBoxLayout *box, std::initializer_list<Item> items)
{
    for (const Item &item : items) {
        std::visit(Overloaded{
                       [box](QWidget *widget) { box->addWidget(widget); },
                       [box](QLayout *layout) { box->addLayout(layout); },
                       [box](const QString &caption) { box->addWidget(newLabel(caption)); },
                       [box](Stretch stretch) { box->addStretch(stretch.factor); },
                       [box](Space space) { box->addSpacing(space.size); },
                   },
                   item.value());
    }
    return box;
}

} // namespace

// Keeps only the QLayout pointer; the layout's owner is whatever it is later added to.
Item::Item(const Layout &layout)
    : m_value(layout.layout())
{}

void Layout::attachTo(QWidget *widget) const
{
    widget->setLayout(m_layout);
}

Column::Column(std::initializer_list<Item> items)
    : Layout(fillBox(new QVBoxLayout, items))
{}

Row::Row(std::initializer_list<Item> items)
    : Layout(fillBox(new QHBoxLayout, items))
{}

Form::Form(std::initializer_list<Item> items)
    : Layout(new QFormLayout)
{
    auto form = static_cast<QFormLayout *>(layout());
    // A caption is held back until the next item decides whether it labels a row or stands alone.
    QString caption;
    bool captionPending = false;
    const auto addCaptionAlone = [&] {
        if (captionPending)
            form->addRow(newLabel(caption));
        captionPending = false;
    };
    for (const Item &item : items) {
        std::visit(Overloaded{
                       [&](QWidget *widget) {
                           // A widget right after a caption makes one row with a label buddied to
                           // and named from that widget, e.g. {"Nome", edit}.
                           if (captionPending)
                               form->addRow(newLabel(caption, widget), widget);
                           else
                               form->addRow(widget);
                           captionPending = false;
                       },
                       [&](QLayout *nested) {
                           // A nested layout cannot be a buddy, so its label is named from the
                           // caption.
                           if (captionPending)
                               form->addRow(newLabel(caption), nested);
                           else
                               form->addRow(nested);
                           captionPending = false;
                       },
                       [&](const QString &text) {
                           // Two captions in a row: the first is given a row of its own before the
                           // second is held.
                           addCaptionAlone();
                           caption = text;
                           captionPending = true;
                       },
                       [&](Stretch) {
                           addCaptionAlone();
                           // A stretch becomes an expanding spacer so the rows above stay at their
                           // natural height.
                           form->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
                       },
                       [&](Space space) {
                           addCaptionAlone();
                           form->addItem(
                               new QSpacerItem(0, space.size, QSizePolicy::Minimum, QSizePolicy::Fixed));
                       },
                   },
                   item.value());
    }
    // A caption left at the end is still shown, on its own row.
    addCaptionAlone();
}

QPushButton *pushButton(const char *objectName, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(objectName));
    // Without auto-default, Enter in a dialog does not press this button.
    button->setAutoDefault(false);
    return button;
}

QWidget *buttonRow(const char *objectName, QWidget *parent)
{
    auto bar = new QWidget(parent);
    bar->setObjectName(QLatin1String(objectName));
    auto row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The row starts empty; toolButton appends to its layout, packed left with no margins or
    // spacing.
    row->setAlignment(Qt::AlignLeft);
    return bar;
}

QToolButton *toolButton(const QString &objectName, const QString &caption, const QString &hint, QWidget *bar)
{
    auto button = new QToolButton(bar);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolTip(hint);
    // The hint doubles as the accessible name for buttons that may show only a picture, and
    // NoFocus keeps keyboard focus in the fields.
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // A tool bar takes the button as an action widget, a widget with a layout appends it; any
    // other bar only holds it as a child.
    if (auto toolBar = qobject_cast<QToolBar *>(bar))
        toolBar->addWidget(button);
    else if (bar->layout())
        bar->layout()->addWidget(button);
    return button;
}

QTableView *browseGrid(const char *objectName, QWidget *parent, bool wholeRows)
{
    auto grid = named<QTableView>(objectName, parent);
    // The grid is read-only and selects one cell, or one whole row when wholeRows is set, with no
    // row-number header.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    if (wholeRows)
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    return grid;
}

QLabel *centredLabel(const QString &objectName, const QString &text, int pointSizeStep, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    // A step of 0 keeps the label's font; any other step changes the size and bolds it, e.g. +4 on
    // 9 points gives 13 points bold.
    if (pointSizeStep != 0) {
        QFont font = label->font();
        font.setPointSize(font.pointSize() + pointSizeStep);
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QGroupBox *group(const QString &title, const Layout &layout, const QString &objectName)
{
    auto box = new QGroupBox(title);
    // Without an explicit name the box is named "gb" plus its title's letters and digits.
    box->setObjectName(objectName.isEmpty() ? nameFromCaption("gb", title) : objectName);
    box->setLayout(layout.layout());
    return box;
}

} // namespace Layouting

} // namespace Kit
