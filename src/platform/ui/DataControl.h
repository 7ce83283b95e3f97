#pragma once

#include <QFocusEvent>
#include <QKeyEvent>
#include <QString>
#include <functional>

#include "Application.h"
#include "ControlExit.h"
#include "FieldTyping.h"
#include "KeyDown.h"
#include "Object.h"

// The key and exit events of a control bound to a field of the current record (the edit
// box, the lookup box), built on the Qt widget `Base`, and the one order they run in.
//
// A key goes to OnKeyDown first (a code set to 0 keeps it from the control), then to the
// control's ActOnKeyDown; the character it types goes to OnKeyPress and then to the
// control's ActOnKeyPress. A key none of them takes reaches `Base`. An error of any of them
// is shown and ends the key there.
//
// Leaving the control for another control of the same window is its exit: the control's
// WriteOnExit writes what it holds into the field, then OnExit runs. When the field refuses,
// the error is shown, the control keeps the focus and OnExit does not run.
template <class Base>
class TDataControl : public Base {
 public:
  using Base::Base;

  // Runs for every key before the control acts on it; setting the code to 0 drops the key.
  TKeyDownEvent OnKeyDown;
  // Runs for every character typed, Enter ('\r') included; setting it to 0 drops it.
  std::function<void(TObject* sender, QChar& key)> OnKeyPress;
  // Runs when the focus has left the control for another control of the window.
  std::function<void(TObject* sender)> OnExit;

 protected:
  // The control's own handling of a key OnKeyDown left it; true when the control took it.
  virtual bool ActOnKeyDown(const TKeyDown&) { return false; }
  // The control's own handling of `typed` once OnKeyPress made it `key` (empty: dropped);
  // true when the control took the key, false when `Base` is to type it. By default a
  // character the handler left as it was is typed, any other is taken.
  virtual bool ActOnKeyPress(const QString& typed, const QString& key) { return key != typed; }
  // Writes what the control holds into its field as the focus leaves; raises when the
  // field refuses it. Nothing by default.
  virtual void WriteOnExit() {}

  void keyPressEvent(QKeyEvent* event) override {
    bool taken = true;
    Guarded([&] { taken = TakeKey(*event); });
    if (taken)
      event->accept();
    else
      Base::keyPressEvent(event);
  }

  void focusInEvent(QFocusEvent* event) override {
    Base::focusInEvent(event);
    focused_ = true;
  }

  void focusOutEvent(QFocusEvent* event) override {
    Base::focusOutEvent(event);
    if (!focused_ || !IsControlExit(this, event->reason())) return;
    focused_ = false;
    if (!Guarded([this] { WriteOnExit(); })) {
      // What was typed stays for the user to correct, in the control that keeps the focus.
      this->setFocus(Qt::OtherFocusReason);
      return;
    }
    Guarded([this] {
      if (OnExit) OnExit(this);
    });
  }

 private:
  bool TakeKey(const QKeyEvent& event) {
    const TKeyDown down = RunKeyDown(this, OnKeyDown, event);
    if (down.ran && down.key == 0) return true;
    if (ActOnKeyDown(down)) return true;
    if (down.typed.isEmpty()) return false;
    return ActOnKeyPress(down.typed, RunKeyPress(this, OnKeyPress, down.typed));
  }

  bool focused_ = false;
};
