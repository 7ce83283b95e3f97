#pragma once

#include <Qt>

class QWidget;

// The window `widget` belongs to: its child form in the frame, else its own window (a
// popup, a dialog or the top-level one).
const QWidget* ControlWindow(const QWidget* widget);

// Whether `control`, which (or a widget inside which) has just lost the focus for
// `reason`, was left for another control of the same window: that is the control's exit.
// Losing the focus to a popup, to another window or to a widget inside the control is none.
bool IsControlExit(const QWidget* control, Qt::FocusReason reason);
