#include "FieldTyping.h"

#include <QKeyEvent>

#include "Beep.h"
#include "Field.h"

QChar TypedChar(const QKeyEvent& event) {
  const QString text = event.text();
  if (text.size() != 1 || !text.front().isPrint()) return QChar();
  return text.front();
}

bool AcceptTypedChar(const TField* field, QChar c) {
  if (!field || field->IsValidChar(c)) return true;
  DefaultBeep();
  return false;
}
