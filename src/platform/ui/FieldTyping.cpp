/*
 * Takes typed input through three steps: TypedText reads the character from the key event,
 * RunKeyPress lets a handler change it, and AcceptTypedText checks it against the field.
 */
#include "FieldTyping.h"

#include <QKeyEvent>
#include <algorithm>

#include "Beep.h"
#include "Field.h"

QString TypedText(const QKeyEvent& event) {
  const QString text = event.text();
  // Enter fails here: its text is "\r", one unit but not printable.
  const bool oneUnit = text.size() == 1 && text.front().isPrint();
  // A surrogate pair is one character; QChar::isPrint cannot judge its halves.
  const bool pair = text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate() &&
                    QChar::isPrint(QChar::surrogateToUcs4(text[0], text[1]));
  return oneUnit || pair ? text : QString();
}

QString RunKeyPress(TObject* sender, const std::function<void(TObject* sender, QChar& key)>& handler,
                    const QString& typed) {
  if (!handler || typed.size() != 1) return typed;
  QChar key = typed.front();
  handler(sender, key);
  return key.isNull() ? QString() : QString(key);
}

bool AcceptTypedText(const TField* field, const QString& text) {
  // One refused character refuses the whole text; empty text passes.
  if (!field || std::all_of(text.begin(), text.end(), [field](QChar c) { return field->IsValidChar(c); })) return true;
  DefaultBeep();
  return false;
}
