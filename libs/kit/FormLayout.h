#pragma once

#include <QString>

#include <initializer_list>
#include <variant>

class QBoxLayout;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QWidget;
class QPushButton;
class QTableView;
class QToolButton;

namespace Kit {

// Layouts in code that read like the window they build:
//
//     Column {
//         group(" Identificação ", Form { "&Paciente:", Cliente, "Sexo:", Sexo }),
//         Row { btGravar, btCancelar, Stretch() },
//     }.attachTo(this);
//
// In a Form a caption names the control that follows it (the label becomes its buddy, so the mnemonic
// focuses it and it gives the control its accessible name); in a Row or Column a caption is a plain label.

namespace Layouting {

struct Stretch
{
    int factor = 1;
};

struct Space
{
    int size = 0;
};

class Layout;

class Item
{
public:
    Item(QWidget *widget) : m_value(widget) {}
    Item(QLayout *layout) : m_value(layout) {}
    Item(const Layout &layout);
    Item(const QString &caption) : m_value(caption) {}
    Item(const char *caption) : m_value(QString::fromUtf8(caption)) {}
    Item(Stretch stretch) : m_value(stretch) {}
    Item(Space space) : m_value(space) {}

    using Value = std::variant<QWidget *, QLayout *, QString, Stretch, Space>;
    const Value &value() const { return m_value; }

private:
    Value m_value;
};

// The layout is built at once; it belongs to the widget it is attached to or the layout it is put in.
class Layout
{
public:
    QLayout *layout() const { return m_layout; }
    void attachTo(QWidget *widget) const;

protected:
    explicit Layout(QLayout *layout) : m_layout(layout) {}

private:
    QLayout *m_layout;
};

class Column : public Layout
{
public:
    Column(std::initializer_list<Item> items);
};

class Row : public Layout
{
public:
    Row(std::initializer_list<Item> items);
};

class Form : public Layout
{
public:
    Form(std::initializer_list<Item> items);
};

// A centred label; a positive size step makes it a bold title that many points larger.
QLabel *centredLabel(const QString &objectName, const QString &text, int pointSizeStep, QWidget *parent);

// A push button that Enter never presses on its own: windows give Enter its own meaning.
QPushButton *pushButton(const char *objectName, const QString &caption, QWidget *parent);

// A row of buttons that always shows all of them (unlike a tool bar, which hides what does not fit), so the
// window is never narrower than its buttons.
QWidget *buttonRow(const char *objectName, QWidget *parent);

// A flat button of a tool bar or a button row, added at its end: a caption, the hint as tool tip and
// accessible name. It leaves the focus where it is, so a field's exit checks run only when the user really
// leaves the field.
QToolButton *toolButton(const QString &objectName, const QString &caption, const QString &hint, QWidget *bar);

// A new control with the object name that windows, tests and screen readers find it by.
template<typename Control>
Control *named(const char *objectName, QWidget *parent)
{
    auto control = new Control(parent);
    control->setObjectName(QLatin1String(objectName));
    return control;
}

// A grid of rows to look at and pick from: nothing edited in its cells, one row current at a time, no row
// numbers; with `wholeRows` the current row is shown whole.
QTableView *browseGrid(const char *objectName, QWidget *parent, bool wholeRows = true);

// A framed group around a layout, named after its title unless given a name.
QGroupBox *group(const QString &title, const Layout &layout, const QString &objectName = {});

} // namespace Layouting

} // namespace Kit
