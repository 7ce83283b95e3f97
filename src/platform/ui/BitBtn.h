#pragma once

#include "Button.h"

// The kinds of bitmap button: a picture and role of the platform's own.
enum TBitBtnKind { bkCustom, bkOK };

// A button with a picture; kind bkOK gives the style's OK picture and makes it the window's
// default button (Enter in the window clicks it).
class TBitBtn : public TButton {
  Q_OBJECT

 public:
  // A custom button with `caption` in `parent`.
  explicit TBitBtn(const QString& caption = {}, QWidget* parent = nullptr);

  // The kind set last.
  TBitBtnKind Kind() const { return kind_; }
  // Sets the picture and role of `kind`; bkOK captions a button without caption "OK".
  void SetKind(TBitBtnKind kind);

 private:
  TBitBtnKind kind_ = bkCustom;
};
