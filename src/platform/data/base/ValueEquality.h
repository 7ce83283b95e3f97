#pragma once

#include <QString>
#include <QVariant>

// True when two field values are equal, Null equal only to Null.
bool SameValue(const QVariant& a, const QVariant& b);

// True when writing `value` over `stored` would store nothing new: Null only over Null,
// integers of any width by their number, any other value only over one of its own type
// that equals it (1.0 over 1 would change the storage class). Every store decides by it
// which columns a save writes.
bool SameStoredValue(const QVariant& stored, const QVariant& value);

// A value as the store holds it, as text: a blob's bytes when they are UTF-8 text and
// otherwise in SQL's X'…' form, a number in its shortest exact form, empty for Null.
QString StoredText(const QVariant& value);
