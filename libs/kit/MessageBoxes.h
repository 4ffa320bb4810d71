#pragma once

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <functional>

namespace Kit {

// Every modal box of the program goes through here, so a test can answer it and read what it said.
struct MessageBoxRequest
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QPointer<QWidget> owner;
};

namespace MessageBoxes {
// Shows the box modally (or hands it to the installed responder) and returns the button pressed.
// Closing the box without a button counts as the escape button (No, Cancel or Ok).
QMessageBox::StandardButton show(const MessageBoxRequest &request);
// The window that owns boxes shown without an owner: the main window, once there is one.
void setDefaultOwner(QWidget *owner);
}

// While alive, answers every box instead of showing it and records it. Answers come from the queue in
// order; with an empty queue the box gets its default button, or else its escape button.
class MessageBoxResponder
{
public:
    MessageBoxResponder();
    ~MessageBoxResponder();
    MessageBoxResponder(const MessageBoxResponder &) = delete;
    MessageBoxResponder &operator=(const MessageBoxResponder &) = delete;

    void enqueue(QMessageBox::StandardButton answer);
    const QList<MessageBoxRequest> &boxes() const { return m_boxes; }
    QStringList texts() const;
    MessageBoxRequest last() const { return m_boxes.isEmpty() ? MessageBoxRequest() : m_boxes.last(); }
    void clear() { m_boxes.clear(); }

private:
    friend QMessageBox::StandardButton MessageBoxes::show(const MessageBoxRequest &);
    QMessageBox::StandardButton answer(const MessageBoxRequest &request);

    QList<MessageBoxRequest> m_boxes;
    QList<QMessageBox::StandardButton> m_answers;
    MessageBoxResponder *m_previous = nullptr;
};

} // namespace Kit
