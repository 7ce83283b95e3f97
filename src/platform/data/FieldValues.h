#pragma once

#include <QVariant>

class TField;

// True when two field values are equal, Null equal only to Null.
bool SameValue(const QVariant& a, const QVariant& b);

// `value` in the one representation a field of its kind holds (qlonglong for integers,
// QDateTime for dates, QString for text), so comparisons and the store agree. Text given
// for a number or a date is read as typed text; throws EConvertError when it does not convert.
QVariant NormalizedValue(const TField* field, const QVariant& value);
