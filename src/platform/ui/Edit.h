#pragma once

#include <QColor>
#include <QLineEdit>
#include <functional>

#include "KeyDown.h"

// A plain edit box: OnChange after every change of its text (typed or set), OnKeyDown
// before the box acts on a key, with the key's code; a handler that sets the code to 0
// keeps the key from the box.
class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  // An empty box in `parent`.
  explicit TEdit(QWidget* parent = nullptr);

  // Runs after each change of the text, given the box.
  std::function<void(TObject* sender)> OnChange;
  // Runs before the box handles a key, given the box, the key code and the modifiers.
  TKeyDownEvent OnKeyDown;

  // The text shown.
  QString Text() const { return text(); }
  // Replaces the text; OnChange runs when it differs.
  void SetText(const QString& text) { setText(text); }
  // Paints the box's background in `color`.
  void SetColor(const QColor& color);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
