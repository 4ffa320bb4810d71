#pragma once

class QWidget;

namespace Kit {

namespace StaysAbove {

// A window that stays on top covers every ordinary window, its own previews and dialogs too. Gives
// `window` the same layer when the window of `caller` stays on top, so what it opened is seen above it.
// Call before `window` is shown.
void caller(QWidget *window, const QWidget *caller);

} // namespace StaysAbove

} // namespace Kit
