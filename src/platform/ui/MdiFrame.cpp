#include "MdiFrame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>

#include "AccessibleControls.h"
#include "Form.h"
#include "Placement.h"
#include "StatusBar.h"

namespace {
QMdiArea* theMdiArea = nullptr;

// With the client area's left edge at 108 and the frame's at 100, the left margin is 8. All four
// are 0 while no frame is known.
QMargins FrameMargins(const QWidget* window) {
  const QRect inner = window->geometry();
  const QRect outer = window->frameGeometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}
}  // namespace

QMdiArea* MdiArea() { return theMdiArea; }

TMdiFrame* FrameOf(const QMdiArea* area) { return area ? qobject_cast<TMdiFrame*>(area->window()) : nullptr; }

TMdiFrame::TMdiFrame(QWidget* parent) : QMainWindow(parent), area_(new QMdiArea(this)) {
  InstallAccessibleControls();
  area_->setObjectName(QStringLiteral("ClientArea"));
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(area_);
  theMdiArea = area_;
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(menuKey, &QShortcut::activated, this, [this] { EnterMenuBar(); });
}

// Runs while area_ still exists, because Qt deletes the child widgets later, in the base
// destructor.
TMdiFrame::~TMdiFrame() {
  // A frame deleted without closing still destroys its windows in the stop's order.
  TForm::DestroyAll();
  // Another frame built since then has put its own area here, and that one must stay.
  if (theMdiArea == area_) theMdiArea = nullptr;
}

void TMdiFrame::SetColor(const QColor& color) { area_->setBackground(color); }

// The index is checked here because TStatusBar::Panel throws on one out of range.
TStatusPanel* TMdiFrame::StatusPanel(int index) const {
  const auto* bar = findChild<TStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
  return bar && index >= 0 && index < bar->PanelCount() ? bar->Panel(index) : nullptr;
}

void TMdiFrame::SetOuterBounds(const QRect& bounds) {
  outerBounds_ = bounds;
  outerBoundsPending_ = true;
  ApplyOuterBounds();
}

// The window system tells the frame's size only after the window is mapped, so the
// client size is corrected once when the frame first changes.
void TMdiFrame::ApplyOuterBounds() {
  appliedMargins_ = FrameMargins(this);
  // A screen smaller than the bounds gets a window moved, and if need be shrunk, just
  // enough to lie on its available area.
  QRect bounds = outerBounds_;
  if (const QScreen* shown = screen()) {
    const QRect area = shown->availableGeometry();
    bounds.setSize(bounds.size().boundedTo(area.size()));
    bounds.moveTopLeft(FittedPosition(bounds.topLeft(), bounds.size(), area));
  }
  move(bounds.topLeft());
  resize(bounds.size().shrunkBy(appliedMargins_));
  if (appliedMargins_ != QMargins()) outerBoundsPending_ = false;
}

void TMdiFrame::EnterMenuBar() {
  auto* bar = qobject_cast<QMenuBar*>(menuWidget());
  if (!bar) return;
  for (QAction* action : bar->actions()) {
    if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
      bar->setActiveAction(action);
      return;
    }
  }
}

void TMdiFrame::closeEvent(QCloseEvent* event) { event->setAccepted(TForm::CloseAll()); }

void TMdiFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // move() and resize() can raise these events again; comparing margins stops them from reapplying
  // the bounds endlessly.
  if (outerBoundsPending_ && FrameMargins(this) != appliedMargins_) ApplyOuterBounds();
}

void TMdiFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (outerBoundsPending_ && FrameMargins(this) != appliedMargins_) ApplyOuterBounds();
}
