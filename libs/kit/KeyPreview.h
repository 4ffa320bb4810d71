#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace Kit {

// Gives a window its keys before its controls see them, for every control of the window, including those
// created later:
// - Enter moves the focus on as Tab does; in memos it starts a new line and on a push button it clicks it;
// - Esc closes the window (or clicks the button bound to it, or runs the window's own action);
// - function keys click their buttons, but only while those are enabled and shown;
// - Up and Down jump between chosen fields.
// A grid's cell editor keeps Enter, Esc and the arrows; popups and dialogs opened from the window are not
// covered. Keys handled here also win over menu shortcuts of the main window.
// The window may be a top-level window or the widget inside an MDI sub-window.
class KeyPreview : public QObject
{
    Q_OBJECT
public:
    explicit KeyPreview(QWidget *window);
    ~KeyPreview() override;

    QWidget *window() const { return m_window; }

    // On by default. Off: Enter goes to the controls as usual (a dialog's default button, say).
    void setEnterAsTab(bool on) { m_enterAsTab = on; }
    bool enterAsTab() const { return m_enterAsTab; }
    // Enter in this control (or in a part of it, like an editable combo box's line edit) runs the action.
    void setEnterAction(QWidget *widget, std::function<void()> action);
    // Enter in `from` puts the focus on `to`.
    void setEnterFocus(QWidget *from, QWidget *to);
    // A control that keeps its Enter for itself, like the multi-line text boxes do.
    void addMemo(QWidget *widget);

    // Esc closes the window unless told otherwise; an empty action makes Esc do nothing.
    void setEscapeAction(std::function<void()> action);
    // Clicks `button` when `key` is pressed anywhere in the window, only while the button is enabled and
    // shown. Several buttons may share a key (one per tab page, say): the first usable one is clicked.
    // A binding for Esc takes the place of the escape action.
    void bindKey(int key, QAbstractButton *button);

    // Down moves to the next control of the list, Up to the previous one, wrapping around at both ends.
    void addArrowRing(const QList<QWidget *> &widgets);
    // Down and Up from `from` move to the given controls; a null target leaves that key to the control.
    void setArrowTargets(QWidget *from, QWidget *down, QWidget *up);

    // Typing aids, for convenience next to the key set-up: capitals while typing in line edits and
    // editable combo boxes, and the memo capitalisation in multi-line text boxes.
    void setUpperCase(const QList<QWidget *> &widgets);
    void setMemoCapitals(const QList<QWidget *> &memos);

    // What Esc does by default: closes the window, or the MDI sub-window that holds it.
    void closeWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ArrowTargets
    {
        QList<QPointer<QWidget>> down;
        QList<QPointer<QWidget>> up;
    };

    void forgetOnDestruction(QWidget *widget);
    bool covers(const QWidget *widget) const;
    QWidget *keyTarget(QWidget *receiver) const;
    template<typename Container>
    QWidget *registeredOwner(QWidget *target, const Container &registered) const;
    bool isMemo(const QWidget *widget) const;
    bool insideItemView(const QWidget *widget) const;
    std::function<void()> actionFor(QWidget *target, const QKeyEvent *event) const;
    std::function<void()> enterAction(QWidget *target) const;
    std::function<void()> boundKeyAction(int key) const;
    std::function<void()> arrowAction(QWidget *target, bool down) const;

    QPointer<QWidget> m_window;
    bool m_enterAsTab = true;
    QHash<const QObject *, std::function<void()>> m_enterActions;
    QSet<const QObject *> m_memos;
    std::function<void()> m_escapeAction;
    QHash<int, QList<QPointer<QAbstractButton>>> m_boundKeys;
    QHash<const QObject *, ArrowTargets> m_arrows;
};

} // namespace Kit
