/*
 * Turns a Qt key press into a key code, lets the handler rewrite it, and then derives the typed
 * text from the code the handler left.
 */
#include "KeyDown.h"

#include <QKeyEvent>

#include "FieldTyping.h"
#include "KeyCodes.h"

TKeyDown RunKeyDown(TObject* sender, const TKeyDownEvent& handler, const QKeyEvent& event) {
  TKeyDown result;
  const int code = VirtualKeyCode(event);
  result.key = code;
  result.shift = event.modifiers() & ~Qt::KeypadModifier;
  if (code != 0 && handler) {
    handler(sender, result.key, result.shift);
    result.ran = true;
  }
  // Tested on the handler's result, so a key it changed to VK_RETURN also types "\r".
  if (result.key == VK_RETURN) result.typed = QStringLiteral("\r");
  else if (result.key == code) result.typed = TypedText(event);
  return result;
}
