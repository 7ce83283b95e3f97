#pragma once

#include <QPushButton>
#include <functional>

#include "Object.h"

// A push button whose click runs OnClick through the error guard. Enter or Space on the
// focused button clicks it.
class TButton : public QPushButton {
  Q_OBJECT

 public:
  // A button with `caption` in `parent`.
  explicit TButton(const QString& caption = {}, QWidget* parent = nullptr);

  // Runs on every click with the button as sender.
  std::function<void(TObject* sender)> OnClick;

  // False keeps the button out of the Tab order; a mouse click still focuses it.
  void SetTabStop(bool tabStop);
};
