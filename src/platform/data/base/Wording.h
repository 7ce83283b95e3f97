#pragma once

#include <QString>

// The language the program words its own messages in. English until the desktop program
// chooses Russian at its start, so that normfond-admin, which shares the data layer and
// its messages, speaks English.
enum class TLanguage { English, Russian };

// Makes `language` the one of every message worded from now on.
void SetLanguage(TLanguage language);
// The language messages are worded in now.
TLanguage Language();

// The message in the language chosen: `english` or `russian` (UTF-8), both with the same
// %1, %2 … places, which the caller fills in.
QString Worded(const char* english, const char* russian);
