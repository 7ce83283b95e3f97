#include "Form.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "Application.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "MdiFrame.h"
#include "OpenDataSets.h"
#include "Placement.h"

namespace {
std::vector<TForm*>& LiveForms() {
  static std::vector<TForm*> forms;
  return forms;
}

void Forget(TForm* form) {
  auto& forms = LiveForms();
  forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
}

// Copies the list, because handlers run during the walk may open or destroy forms. The QPointers
// turn null for a form deleted meanwhile, so callers must test each one.
std::vector<QPointer<TForm>> NewestFirst() {
  const auto& forms = LiveForms();
  return {forms.rbegin(), forms.rend()};
}

bool IsPlainEnter(const QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad's Enter carries KeypadModifier, which is masked out; Shift+Enter or Ctrl+Enter is
  // not plain.
  return enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
}  // namespace

TForm::TForm(QMdiArea* frame) : frame_(frame) { LiveForms().push_back(this); }

// After RunDestroy the form is already off the list, and Forget then finds nothing to remove.
TForm::~TForm() { Forget(this); }

const std::vector<TForm*>& TForm::Forms() { return LiveForms(); }

void TForm::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  if (subWindow_) subWindow_->setWindowTitle(caption);
}

TMdiFrame* TForm::Frame() const { return FrameOf(frame_); }

// Until the sub-window exists the position is the one set so far, or 0.
int TForm::Top() const { return subWindow_ ? subWindow_->y() : pendingTop_.value_or(0); }

int TForm::Left() const { return subWindow_ ? subWindow_->x() : pendingLeft_.value_or(0); }

void TForm::SetTop(int top) {
  if (subWindow_)
    MoveWithinArea(QPoint(subWindow_->x(), top));
  else
    pendingTop_ = top;
}

void TForm::SetLeft(int left) {
  if (subWindow_)
    MoveWithinArea(QPoint(left, subWindow_->y()));
  else
    pendingLeft_ = left;
}

// A window placed beyond the frame's area shows as much of itself as the area holds.
void TForm::MoveWithinArea(QPoint wanted) {
  subWindow_->move(FittedPosition(wanted, subWindow_->frameSize(), frame_->viewport()->rect()));
}

void TForm::SetFixedClientSize(int width, int height) {
  setFixedSize(width, height);
  fixedSize_ = true;
  if (!subWindow_) return;
  if (subWindow_->layout()) subWindow_->layout()->setSizeConstraint(QLayout::SetFixedSize);
  ApplySubWindowFlags();
}

Qt::WindowFlags TForm::SubWindowFlags() const {
  Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (borderIcons_ & biSystemMenu) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // The sub-window of a fixed-size dialog offers no resizing: its menu hides "Size" itself.
    if (fixedSize_) flags |= Qt::MSWindowsFixedSizeDialogHint;
  }
  if (borderIcons_ & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
  if (borderIcons_ & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

void TForm::SetBorderIcons(unsigned icons) {
  borderIcons_ = icons;
  if (subWindow_) ApplySubWindowFlags();
}

void TForm::ApplySubWindowFlags() {
  const bool visible = subWindow_->isVisible();
  subWindow_->setWindowFlags(SubWindowFlags());
  if (visible) subWindow_->show();
}

QColor TForm::Color() const { return palette().color(QPalette::Window); }

void TForm::SetColor(const QColor& color) {
  QPalette colored = palette();
  colored.setColor(QPalette::Window, color);
  setPalette(colored);
  setAutoFillBackground(true);
}

void TForm::SetCtl3D(bool ctl3D) {
  ctl3D_ = ctl3D;
  ApplyCtl3D();
}

void TForm::ApplyCtl3D() {
  for (QFrame* control : findChildren<QFrame*>()) {
    // Controls without a frame, such as ordinary labels, must not gain one.
    if (control->frameShape() == QFrame::NoFrame) continue;
    control->setFrameShape(ctl3D_ ? QFrame::StyledPanel : QFrame::Box);
    control->setFrameShadow(ctl3D_ ? QFrame::Sunken : QFrame::Plain);
    control->setLineWidth(1);
  }
}

void TForm::AfterConstruction() {
  Q_ASSERT(frame_ && !subWindow_);
  if (!ctl3D_) ApplyCtl3D();
  subWindow_ = new QMdiSubWindow(nullptr, SubWindowFlags());
  subWindow_->setWidget(this);
  subWindow_->setWindowTitle(windowTitle());
  if (fixedSize_ && subWindow_->layout()) subWindow_->layout()->setSizeConstraint(QLayout::SetFixedSize);
  UseWindowsCloseKey();
  TrimSystemMenu();
  frame_->addSubWindow(subWindow_);
  Guarded([this] {
    if (OnCreate) OnCreate(this);
  });
  subWindow_->show();
  if (pendingTop_ || pendingLeft_)
    MoveWithinArea(QPoint(pendingLeft_.value_or(subWindow_->x()), pendingTop_.value_or(subWindow_->y())));
  frame_->setActiveSubWindow(subWindow_);
}

// Ctrl+F4 closes a child window whatever the desktop binds to closing (Ctrl+W on some).
void TForm::UseWindowsCloseKey() {
  const QList<QKeySequence> desktopClose = QKeySequence::keyBindings(QKeySequence::Close);
  for (QAction* action : subWindow_->systemMenu()->actions())
    if (action->shortcuts() == desktopClose) action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
}

// A desktop window's system menu has no "Stay on Top". Its entry is told by what it is, the
// menu's one entry that is checked or not, and not by its text, which follows the language.
// The action taken off the menu stays alive, for the sub-window updates it.
void TForm::TrimSystemMenu() {
  QMenu* menu = subWindow_->systemMenu();
  if (!menu) return;
  for (QAction* action : menu->actions())
    if (action->isCheckable()) menu->removeAction(action);
}

bool TForm::CloseQuery() {
  // Without a handler the form agrees to close. EAbort refuses silently; for another standard
  // exception the user decides, and the form stays open if discarding the changes fails in turn.
  bool canClose = true;
  try {
    if (OnCloseQuery) OnCloseQuery(this, canClose);
  } catch (const EAbort&) {
    return false;
  } catch (const std::exception& error) {
    // A save that fails here must not trap the user in the window: the user keeps the
    // window with its values, or closes it without them.
    return Application->ConfirmDiscard(error) && Guarded([this] { DiscardPendingChanges(); });
  } catch (...) {
    HandleCurrentException();
    return false;
  }
  return canClose;
}

void TForm::OpenDataSets(std::initializer_list<TDataSet*> dataSets) {
  dataSets_.assign(dataSets);
  ::OpenDataSets(dataSets);
}

void TForm::DiscardPendingChanges() {
  for (TDataSet* dataSet : dataSets_)
    if (dataSet->State() == dsEdit || dataSet->State() == dsInsert) dataSet->Cancel();
}

void TForm::Close() {
  if (subWindow_)
    subWindow_->close();
  else
    close();
}

void TForm::closeEvent(QCloseEvent* event) {
  // The form decides itself what closing does; the sub-window only passes the request on.
  event->ignore();
  // Once RunDestroy has run, further close requests must not ask the user or run OnClose again.
  if (!freed_) UserClose();
}

void TForm::UserClose() {
  if (!CloseQuery()) return;
  TCloseAction action = DefaultCloseAction();
  // The handler may replace the default action. If it throws, no action is applied and the window
  // stays as it was.
  const bool ran = Guarded([&] {
    if (OnClose) OnClose(this, action);
  });
  if (ran) ApplyCloseAction(action);
}

TCloseAction TForm::DefaultCloseAction() const { return (borderIcons_ & biMinimize) ? caMinimize : caNone; }

void TForm::ApplyCloseAction(TCloseAction action) {
  // The sub-window is the form's parent, so hiding or deleting it takes the form along.
  QWidget* window = subWindow_ ? static_cast<QWidget*>(subWindow_) : this;
  switch (action) {
    case caNone:
      break;
    case caHide:
      window->hide();
      break;
    case caMinimize:
      window->showMinimized();
      break;
    case caFree:
      RunDestroy();
      window->hide();
      // The close request may come from inside one of this window's own event handlers.
      window->deleteLater();
      break;
  }
}

void TForm::RunDestroy() {
  if (freed_) return;
  // Set before OnDestroy runs, so a handler that leads back here does not run a second time. The
  // form has also left Forms() by then.
  freed_ = true;
  Forget(this);
  Guarded([this] {
    if (OnDestroy) OnDestroy(this);
  });
}

bool TForm::CloseAll() {
  // Every form is asked before the first is destroyed, so one refusal keeps all the windows.
  for (const QPointer<TForm>& form : NewestFirst())
    if (form && !form->CloseQuery()) return false;
  DestroyAll();
  return true;
}

void TForm::DestroyAll() {
  for (const QPointer<TForm>& form : NewestFirst()) {
    if (!form) continue;
    form->RunDestroy();
    // The OnDestroy handler may have deleted the form itself.
    if (!form) continue;
    QWidget* window = form->subWindow_ ? static_cast<QWidget*>(form->subWindow_) : form.data();
    delete window;
  }
}

void TForm::keyPressEvent(QKeyEvent* event) {
  // Enter clicks the first default button that is visible and enabled. The return follows at once
  // because the click may have closed this form; without such a button the key takes its normal
  // course.
  if (IsPlainEnter(event)) {
    for (QPushButton* button : findChildren<QPushButton*>()) {
      if (button->isDefault() && button->isVisible() && button->isEnabled()) {
        button->click();
        return;
      }
    }
  }
  QWidget::keyPressEvent(event);
}
