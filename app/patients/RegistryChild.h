#pragma once

class QWidget;
class TFormCli;

// Shows a window opened from the registry's buttons as a child of the main window while the registry steps
// aside: the registry is hidden and shown again when the window goes. Without a main window (tests) the
// window becomes a top-level window of its own. `withoutCaptionButtons`: its frame has a caption and no
// buttons on it (the window closes itself, with Esc or its own button).
void openOverRegistry(TFormCli *registry, QWidget *window, bool withoutCaptionButtons = false);
