#pragma once

#include <QString>

// The text of `size` bytes of UTF-8 at `utf8`, every character as stored: a leading U+FEFF
// is a character of the text, not a byte order mark to drop (as QString::fromUtf8 drops
// it), and a NUL is a character like any other.
QString Utf8Text(const char* utf8, qsizetype size);
