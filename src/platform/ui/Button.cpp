/*
 * Passes Qt's click to OnClick inside Guarded, so that an error does not escape into Qt's event
 * loop; without an OnClick nothing happens.
 */
#include "Button.h"

#include "Application.h"

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setAutoDefault(true);
  connect(this, &QPushButton::clicked, this, [this] {
    Guarded([this] {
      if (OnClick) OnClick(this);
    });
  });
}

void TButton::SetTabStop(bool tabStop) { setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus); }
