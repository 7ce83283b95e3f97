/*
 * Puts the window's handlers around a QLineEdit: OnChange follows its text signal, OnKeyDown comes
 * ahead of its own key handling.
 */
#include "Edit.h"

#include <QKeyEvent>

#include "Application.h"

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
  TKeyDown down;
  // A handler that fails drops the key too.
  if (!Guarded([&] { down = RunKeyDown(this, OnKeyDown, *event); })) return;
  if (down.ran && down.key == 0) return;
  QLineEdit::keyPressEvent(event);
}
