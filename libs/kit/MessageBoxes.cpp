/*
 * Routes every modal box through one function that either hands the request to the innermost live
 * responder or shows a real QMessageBox with owner, default and escape buttons set; responders
 * record each request and answer from their queue.
 */
#include "kit/MessageBoxes.h"

#include "kit/StaysAbove.h"

#include <QApplication>

namespace Kit {

namespace {
// Responders form a stack: each saves the previous one and puts it back when destroyed, so they
// must end in reverse order of creation.
MessageBoxResponder *g_responder = nullptr;
QPointer<QWidget> g_defaultOwner;

QMessageBox::StandardButton escapeButton(QMessageBox::StandardButtons buttons)
{
    // The first present wins in this order: Yes|No|Cancel gives No, Ok|Cancel gives Cancel, Yes
    // alone gives NoButton.
    for (auto candidate : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok}) {
        if (buttons.testFlag(candidate))
            return candidate;
    }
    return QMessageBox::NoButton;
}
}

namespace MessageBoxes {

void setDefaultOwner(QWidget *owner)
{
    g_defaultOwner = owner;
}

QMessageBox::StandardButton show(const MessageBoxRequest &request)
{
    if (g_responder)
        return g_responder->answer(request);

    // The request's own owner wins; with neither set the box has no parent.
    QWidget *owner = request.owner ? request.owner.data() : g_defaultOwner.data();
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, owner);
    // A box of a window that stays on top (a filter window, its preview) must not open behind it.
    StaysAbove::caller(&box, owner);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    const auto escape = escapeButton(request.buttons);
    if (escape != QMessageBox::NoButton)
        box.setEscapeButton(escape);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    return pressed == QMessageBox::NoButton ? escape : pressed;
}

}

MessageBoxResponder::MessageBoxResponder()
    : m_previous(g_responder)
{
    g_responder = this;
}

MessageBoxResponder::~MessageBoxResponder()
{
    g_responder = m_previous;
}

void MessageBoxResponder::enqueue(QMessageBox::StandardButton answer)
{
    m_answers.append(answer);
}

QStringList MessageBoxResponder::texts() const
{
    QStringList result;
    for (const auto &box : m_boxes)
        result.append(box.text);
    return result;
}

QMessageBox::StandardButton MessageBoxResponder::answer(const MessageBoxRequest &request)
{
    // Recorded before answering, so boxes() lists queued and defaulted answers alike.
    m_boxes.append(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    if (request.defaultButton != QMessageBox::NoButton)
        return request.defaultButton;
    return escapeButton(request.buttons);
}

} // namespace Kit
