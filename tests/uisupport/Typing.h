#pragma once

#include <QString>

class QWidget;

// Types `text` as a user does, each character as a key press and release delivered to the
// widget that has the focus at that moment (so a grid's editor that opens on the first
// character receives the rest). Cyrillic and other non-Latin characters are typed too, and a character outside the Basic
// Multilingual Plane comes as one key.
void TypeText(const QString& text);

// Presses `key` (a Qt::Key) with `modifiers` in the widget that has the focus.
void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Gives the keyboard focus to `widget`, its window made active, and waits until it has it;
// the test fails, naming the widget, when it never does.
void Focus(QWidget* widget);
