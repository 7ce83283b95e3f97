#include "Edit.h"

#include <QKeyEvent>

#include "Application.h"
#include "KeyCodes.h"

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnChange) Guarded([this] { OnChange(this); });
  });
}

void TEdit::SetColor(const QColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::Base, color);
  setPalette(p);
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  int key = VirtualKeyCode(*event);
  if (OnKeyDown && key != 0) {
    if (!Guarded([&] { OnKeyDown(this, key, event->modifiers()); })) return;
    if (key == 0) return;
  }
  QLineEdit::keyPressEvent(event);
}
