#include "kit/KeyPreview.h"

#include "kit/MemoCapitals.h"
#include "kit/UpperLineEdit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace Kit {

namespace {

bool isUsable(const QWidget *widget, const QWidget *window)
{
    return widget && widget->isEnabled() && (widget == window || widget->isVisibleTo(window));
}

// Lets Qt's own focus chain pick the next control (focus proxies, hidden and disabled controls, wrapping),
// as a real Tab would, without giving the focused control a chance to keep the Tab for itself.
void focusNextControl(QWidget *window)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &tab);
}

} // namespace

KeyPreview::KeyPreview(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_escapeAction([this] { closeWindow(); })
{
    // Filtering at the application sees every control of the window, also the ones created later, and
    // sees the keys before the controls' own filters and handlers.
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    qApp->removeEventFilter(this);
}

void KeyPreview::setEnterAction(QWidget *widget, std::function<void()> action)
{
    forgetOnDestruction(widget);
    m_enterActions.insert(widget, std::move(action));
}

void KeyPreview::setEnterFocus(QWidget *from, QWidget *to)
{
    const QPointer<QWidget> target(to);
    setEnterAction(from, [target] {
        if (target)
            target->setFocus(Qt::TabFocusReason);
    });
}

void KeyPreview::addMemo(QWidget *widget)
{
    forgetOnDestruction(widget);
    m_memos.insert(widget);
}

void KeyPreview::setEscapeAction(std::function<void()> action)
{
    m_escapeAction = std::move(action);
}

void KeyPreview::bindKey(int key, QAbstractButton *button)
{
    m_boundKeys[key].append(button);
}

void KeyPreview::addArrowRing(const QList<QWidget *> &widgets)
{
    const qsizetype count = widgets.size();
    for (qsizetype i = 0; i < count; ++i) {
        ArrowTargets targets;
        for (qsizetype step = 1; step < count; ++step) {
            targets.down.append(widgets.at((i + step) % count));
            targets.up.append(widgets.at((i - step + count) % count));
        }
        forgetOnDestruction(widgets.at(i));
        m_arrows.insert(widgets.at(i), targets);
    }
}

void KeyPreview::setArrowTargets(QWidget *from, QWidget *down, QWidget *up)
{
    ArrowTargets targets;
    if (down)
        targets.down.append(down);
    if (up)
        targets.up.append(up);
    forgetOnDestruction(from);
    m_arrows.insert(from, targets);
}

void KeyPreview::setUpperCase(const QList<QWidget *> &widgets)
{
    for (QWidget *widget : widgets) {
        if (auto combo = qobject_cast<QComboBox *>(widget))
            setUpperCaseTyping(combo);
        else if (auto edit = qobject_cast<QLineEdit *>(widget))
            setUpperCaseTyping(edit);
    }
}

void KeyPreview::setMemoCapitals(const QList<QWidget *> &memos)
{
    for (QWidget *memo : memos)
        MemoCapitals::install(memo);
}

void KeyPreview::closeWindow()
{
    if (!m_window)
        return;
    if (auto subWindow = qobject_cast<QMdiSubWindow *>(m_window->parentWidget()))
        subWindow->close();
    else
        m_window->close();
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return false;
    auto receiver = static_cast<QWidget *>(watched);
    if (!covers(receiver))
        return false;
    const auto action = actionFor(keyTarget(receiver), static_cast<QKeyEvent *>(event));
    if (!action)
        return false;
    // Accepting the override keeps menu and toolbar shortcuts of other windows from taking the key.
    event->accept();
    if (type == QEvent::KeyPress)
        action();
    return true;
}

void KeyPreview::forgetOnDestruction(QWidget *widget)
{
    connect(widget, &QObject::destroyed, this, [this](QObject *gone) {
        m_enterActions.remove(gone);
        m_memos.remove(gone);
        m_arrows.remove(gone);
    });
}

bool KeyPreview::covers(const QWidget *widget) const
{
    // isAncestorOf stops at window borders, so popups and dialogs opened from the window are left alone.
    return m_window && (widget == m_window || m_window->isAncestorOf(widget));
}

QWidget *KeyPreview::keyTarget(QWidget *receiver) const
{
    // A key the focused control passed on reaches its parents: decide for the focused control every time.
    QWidget *focus = QApplication::focusWidget();
    return focus && receiver->isAncestorOf(focus) ? focus : receiver;
}

template<typename Container>
QWidget *KeyPreview::registeredOwner(QWidget *target, const Container &registered) const
{
    // The control may be the inner part of a registered one (the line edit of a combo box, say).
    for (QWidget *widget = target; widget && widget != m_window; widget = widget->parentWidget()) {
        if (registered.contains(widget))
            return widget;
    }
    return nullptr;
}

bool KeyPreview::isMemo(const QWidget *widget) const
{
    return qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
           || m_memos.contains(widget);
}

bool KeyPreview::insideItemView(const QWidget *widget) const
{
    // A grid's cell editor: Enter and Esc commit or drop the cell, arrows move between cells.
    for (const QWidget *parent = widget->parentWidget(); parent && covers(parent);
         parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(parent))
            return true;
    }
    return false;
}

std::function<void()> KeyPreview::actionFor(QWidget *target, const QKeyEvent *event) const
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return {};
    const int key = event->key();
    if (auto bound = boundKeyAction(key))
        return bound;
    if (insideItemView(target))
        return {};
    switch (key) {
    case Qt::Key_Escape:
        return m_escapeAction ? m_escapeAction : [] {};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return enterAction(target);
    case Qt::Key_Down:
        return arrowAction(target, true);
    case Qt::Key_Up:
        return arrowAction(target, false);
    default:
        return {};
    }
}

std::function<void()> KeyPreview::enterAction(QWidget *target) const
{
    if (QWidget *owner = registeredOwner(target, m_enterActions))
        return m_enterActions.value(owner);
    if (!m_enterAsTab || isMemo(target))
        return {};
    if (qobject_cast<QPushButton *>(target) || qobject_cast<QToolButton *>(target)) {
        const QPointer<QAbstractButton> button(static_cast<QAbstractButton *>(target));
        return [button] {
            if (button)
                button->click();
        };
    }
    return [window = m_window] {
        if (window)
            focusNextControl(window);
    };
}

std::function<void()> KeyPreview::boundKeyAction(int key) const
{
    const auto bound = m_boundKeys.constFind(key);
    if (bound == m_boundKeys.cend())
        return {};
    for (const QPointer<QAbstractButton> &button : *bound) {
        if (isUsable(button, m_window)) {
            return [button] {
                if (button)
                    button->click();
            };
        }
    }
    // The key belongs to its buttons: while none of them can act, it does nothing at all.
    return [] {};
}

std::function<void()> KeyPreview::arrowAction(QWidget *target, bool down) const
{
    QWidget *owner = registeredOwner(target, m_arrows);
    if (!owner)
        return {};
    const ArrowTargets targets = m_arrows.value(owner);
    for (const QPointer<QWidget> &next : down ? targets.down : targets.up) {
        if (isUsable(next, m_window) && next->focusPolicy() != Qt::NoFocus) {
            return [next] {
                if (next)
                    next->setFocus(Qt::TabFocusReason);
            };
        }
    }
    return {};
}

} // namespace Kit
