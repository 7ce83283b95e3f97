#pragma once

#include <QChar>
#include <QString>
#include <functional>

#include "Object.h"

class QKeyEvent;
class TField;

// The printable character `event` types, as text: one UTF-16 unit, or two for a character
// outside the Basic Multilingual Plane; empty for a key that types none (Enter, Esc,
// arrows, control combinations).
QString TypedText(const QKeyEvent& event);

// Runs a control's key-press handler for `typed`, one typed character: a character of one
// UTF-16 unit is handed to `handler`, which may change it or drop it (set it to null); one
// outside the Basic Multilingual Plane, which no QChar holds, passes by unchanged. Returns
// what is to be typed; empty when the handler dropped the character.
QString RunKeyPress(TObject* sender, const std::function<void(TObject* sender, QChar& key)>& handler,
                    const QString& typed);

// Whether a control bound to `field` lets the user type `text` (any text without a field);
// a refused text sounds the default beep and must not be inserted.
bool AcceptTypedText(const TField* field, const QString& text);
