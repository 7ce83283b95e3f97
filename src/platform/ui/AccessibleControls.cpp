#include "AccessibleControls.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMdiSubWindow>

#include "CountPanel.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBNavigator.h"
#include "GridAccessible.h"

namespace {

// A lookup box: Qt's combo box reads its current text as its name, so a screen reader would
// never hear what the box is for. This one is named by its accessible name or the label
// whose buddy it is, and tells its choice as its value.
class TLookupBoxAccessible : public QAccessibleWidget {
 public:
  explicit TLookupBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? Box()->currentText() : QAccessibleWidget::text(t);
  }
  // The one child is the list of rows the box drops down.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == Box()->view() ? 0 : -1;
  }
  QStringList actionNames() const override { return {showMenuAction()}; }
  void doAction(const QString& name) override {
    if (name == showMenuAction()) Box()->showPopup();
  }

 private:
  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

// A count panel reads as a label titled by what it counts, the count being its value; a
// panel without a title reads as the count.
class TCountPanelAccessible : public QAccessibleWidget {
 public:
  explicit TCountPanelAccessible(TCountPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    const TCountPanel* panel = static_cast<const TCountPanel*>(widget());
    if (t == QAccessible::Value) return panel->Caption();
    if (t == QAccessible::Name) return panel->Title().isEmpty() ? panel->Caption() : panel->Title();
    return QAccessibleWidget::text(t);
  }
};

// A navigator never takes the keyboard, though it proxies the control that has it (so a
// click on a button leaves the focus where it is): it reports no focus.
class TNavigatorAccessible : public QAccessibleWidget {
 public:
  explicit TNavigatorAccessible(QWidget* navigator) : QAccessibleWidget(navigator, QAccessible::ToolBar) {}

  QAccessible::State state() const override {
    QAccessible::State st = QAccessibleWidget::state();
    st.focused = false;
    return st;
  }
};

// A child window of the frame: active while a control of it has the keyboard, focused only
// when it has the keyboard itself.
class TSubWindowAccessible : public QAccessibleWidget {
 public:
  explicit TSubWindowAccessible(QMdiSubWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}

  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? widget()->windowTitle() : QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State st = QAccessibleWidget::state();
    const auto* window = static_cast<const QMdiSubWindow*>(widget());
    st.active = window->isAncestorOf(QApplication::focusWidget());
    st.focused = QApplication::focusWidget() == window;
    st.movable = st.sizeable = !window->isMaximized();
    return st;
  }
};

QAccessibleInterface* ControlAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("TDBGrid"))
    if (auto* grid = qobject_cast<TDBGrid*>(object)) return new TGridAccessible(grid);
  if (className == QLatin1String("TDBNavigator"))
    if (auto* navigator = qobject_cast<TDBNavigator*>(object)) return new TNavigatorAccessible(navigator);
  if (className == QLatin1String("QMdiSubWindow"))
    if (auto* window = qobject_cast<QMdiSubWindow*>(object)) return new TSubWindowAccessible(window);
  // A grid's drop-down cell editor reads as its column, as a lookup box reads as its label.
  if (className == QLatin1String("QComboBox") && qobject_cast<TDBGrid*>(object->parent()))
    return new TLookupBoxAccessible(static_cast<QComboBox*>(object));
  if (className == QLatin1String("TDBLookupComboBox"))
    if (auto* box = qobject_cast<TDBLookupComboBox*>(object)) return new TLookupBoxAccessible(box);
  if (className == QLatin1String("TCountPanel"))
    if (auto* panel = qobject_cast<TCountPanel*>(object)) return new TCountPanelAccessible(panel);
  return nullptr;
}

}  // namespace

void InstallAccessibleControls() {
  static const bool installed = [] {
    QAccessible::installFactory(ControlAccessible);
    return true;
  }();
  (void)installed;
}
