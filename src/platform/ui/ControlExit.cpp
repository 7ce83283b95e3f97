/*
 * Tells a control's real exit from a passing loss of focus by comparing the windows involved.
 */
#include "ControlExit.h"

#include <QApplication>
#include <QWidget>

#include "Form.h"

const QWidget* ControlWindow(const QWidget* widget) {
  const QWidget* w = widget;
  for (; !w->isWindow(); w = w->parentWidget())
    if (qobject_cast<const TForm*>(w)) return w;
  return w;
}

bool IsControlExit(const QWidget* control, Qt::FocusReason reason) {
  if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
  // Call this only after the focus has moved, since it reads the new focus widget.
  const QWidget* now = QApplication::focusWidget();
  if (!now || now == control || control->isAncestorOf(now)) return false;
  return ControlWindow(now) == ControlWindow(control);
}
