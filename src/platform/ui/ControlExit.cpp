#include "ControlExit.h"

#include <QApplication>
#include <QWidget>

#include "Form.h"

namespace {
// The window a control belongs to: its child form in the frame, else its top-level window.
const QWidget* WindowOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (qobject_cast<const TForm*>(w)) return w;
  return widget->window();
}
}  // namespace

bool IsControlExit(const QWidget* control, Qt::FocusReason reason) {
  if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
  const QWidget* now = QApplication::focusWidget();
  if (!now || now == control || control->isAncestorOf(now)) return false;
  return WindowOf(now) == WindowOf(control);
}
