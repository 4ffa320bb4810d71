#pragma once

#include "support/KeyTyping.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

// A window under test, driven as a user drives it: shown and active, its controls found by their object
// names, clicked with the mouse and typed into one key at a time. The window is freed with the driver
// (before the database a test fixture closes afterwards).
//
//     WindowDriver<TFormMedic> products(new TFormMedic(database));
//     products.click("btIncluir");
//     products.typeIn("dbMedicamento", "DIPIRONA");
template<typename Window>
class WindowDriver
{
public:
    explicit WindowDriver(Window *window = nullptr)
    {
        if (window)
            show(window);
    }
    ~WindowDriver() { destroy(); }
    WindowDriver(const WindowDriver &) = delete;
    WindowDriver &operator=(const WindowDriver &) = delete;

    // Shows the window and waits until it is active; false when it never became so.
    bool show(Window *window)
    {
        m_window = window;
        m_window->show();
        m_active = QTest::qWaitForWindowActive(m_window);
        return m_active;
    }

    // Frees the window now, for a fixture whose cursors or database must outlive it.
    void destroy()
    {
        delete m_window.data();
        m_active = false;
    }

    bool isActive() const { return m_active; }
    Window *window() const { return m_window; }

    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return m_window->template findChild<T *>(name);
    }
    QLineEdit *edit(const QString &name) const { return find<QLineEdit>(name); }

    void click(const QString &button) const { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); }
    // A key pressed where the focus is.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    // Text typed where the focus is.
    void type(const QString &text) const { typeText(QApplication::focusWidget(), text); }
    // The focus put in a control directly (not through the ones between), then the text typed there.
    void typeIn(const QString &name, const QString &text) const
    {
        QWidget *target = find(name);
        target->setFocus(Qt::OtherFocusReason);
        typeText(target, text);
    }
    QString focusName() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Whether every named control is enabled exactly as given: `enabled` ones on, `disabled` ones off (the
    // two button states of a record window).
    bool enabledAre(const QStringList &enabled, const QStringList &disabled) const
    {
        for (const QString &name : enabled) {
            if (!find(name) || !find(name)->isEnabled())
                return false;
        }
        for (const QString &name : disabled) {
            if (!find(name) || find(name)->isEnabled())
                return false;
        }
        return true;
    }

private:
    QPointer<Window> m_window;
    bool m_active = false;
};
