#include "NextControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QWidget>

namespace {
constexpr char kLeavesByCtrlTab[] = "leavesByCtrlTab";

// The window whose tab order the control follows: its MDI child window, or its top-level.
const QWidget* OwnWindow(const QWidget* control) {
  for (const QWidget* w = control; w; w = w->parentWidget())
    if (qobject_cast<const QMdiSubWindow*>(w) || w->isWindow()) return w;
  return nullptr;
}

bool TakesTabFocus(const QWidget* w, const QWidget* window) {
  return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window) && window->isAncestorOf(w);
}

// The control that leaves by Ctrl+Tab and holds `focused`, or null.
QWidget* LeavingControl(QWidget* focused) {
  for (QWidget* w = focused; w && !w->isWindow(); w = w->parentWidget())
    if (w->property(kLeavesByCtrlTab).toBool()) return w;
  return nullptr;
}

// Installed on the application, the last filter installed being the first asked.
class TCtrlTabFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !(key->modifiers() & Qt::ControlModifier))
      return false;
    QWidget* control = LeavingControl(QApplication::focusWidget());
    if (!control) return false;
    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    FocusNextControl(control, !back);
    return true;
  }
};
}  // namespace

bool FocusNextControl(QWidget* control, bool forward) {
  const QWidget* window = OwnWindow(control);
  if (!window) return false;
  QWidget* w = control;
  do {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (w != control && !control->isAncestorOf(w) && TakesTabFocus(w, window)) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  } while (w && w != control);
  return false;
}

void LeaveByCtrlTab(QWidget* control) {
  control->setProperty(kLeavesByCtrlTab, true);
  static TCtrlTabFilter* filter = nullptr;
  if (!filter) filter = new TCtrlTabFilter;  // lives as long as the program
  qApp->removeEventFilter(filter);
  qApp->installEventFilter(filter);
}
