#pragma once

#include <QString>
#include <functional>

#include "Object.h"

class QKeyEvent;

// A control's key-down event: the sender, the key's code (which the handler may change, or
// set to 0 to keep the key from the control) and the modifiers held.
using TKeyDownEvent = std::function<void(TObject* sender, int& key, Qt::KeyboardModifiers shift)>;

// What a control acts on after its key-down handler ran.
struct TKeyDown {
  int key = 0;         // the code; 0 when the handler took the key
  QString typed;       // the character the key types, one or two UTF-16 units ("\r" for
                       // Enter); empty when it types none or the handler changed the key
  bool ran = false;    // the handler ran
  Qt::KeyboardModifiers shift;  // the modifiers, keypad left out
};

// Runs `handler` for `event` as the key-down event of `sender`, before the control acts on
// the key; a key without a code reaches no handler.
TKeyDown RunKeyDown(TObject* sender, const TKeyDownEvent& handler, const QKeyEvent& event);
