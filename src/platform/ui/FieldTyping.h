#pragma once

#include <QChar>

class QKeyEvent;
class TField;

// The printable character `event` types, or a null character for a key that types none
// (Enter, Esc, arrows, control combinations).
QChar TypedChar(const QKeyEvent& event);

// Whether a control bound to `field` lets the user type `c` (any character without a
// field); a refused character sounds the default beep and must not be inserted.
bool AcceptTypedChar(const TField* field, QChar c);
