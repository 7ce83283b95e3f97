#pragma once

class QWidget;

// Gives the focus to the control after `control` in the tab order of its window (before
// it when `forward` is false), passing over the controls inside `control` (a grid's cell
// editor) and those that take no focus by Tab. Returns false, moving nothing, when the
// window holds no other such control.
bool FocusNextControl(QWidget* control, bool forward);
// Makes Ctrl+Tab and Ctrl+Shift+Tab leave `control`, which keeps Tab for itself (a grid
// moving between its cells), for the next and previous control of its window, whether
// the focus is on it or on a widget inside it. The keys are taken before the MDI area,
// which would otherwise switch child windows with them; call it whenever `control`
// takes the focus.
void LeaveByCtrlTab(QWidget* control);
