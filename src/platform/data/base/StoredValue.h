#pragma once

#include "FieldType.h"

#include <QVariant>

// True when a field of kind `type` shows `value`, as the store reads it, in its own kind:
// Null, a QDateTime for dates, an integer for integers and keys, a QString for text. Any
// other value was written by another program; the field shows it as its stored text and
// leaves it as it is.
bool FieldShowsValue(TFieldType type, const QVariant& value);
