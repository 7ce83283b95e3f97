#include "CountPanel.h"

#include <QAccessible>

#include "AccessibleControls.h"

TCountPanel::TCountPanel(QWidget* parent) : TPanel(parent) {
  InstallAccessibleControls();
  SetBevelOuter(bvLowered);
  SetCaption(QStringLiteral("Pan"));
}

void TCountPanel::SetTitle(const QString& title) {
  title_ = title;
  setAccessibleName(title.isEmpty() ? Caption() : title);
}

void TCountPanel::CaptionChanged() {
  if (title_.isEmpty()) {
    TPanel::CaptionChanged();
    return;
  }
  QAccessibleValueChangeEvent event(this, Caption());
  QAccessible::updateAccessibility(&event);
}
