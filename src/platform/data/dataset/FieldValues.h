#pragma once

#include "ValueEquality.h"

#include <QString>
#include <QVariant>

class EConvertError;
class TField;

// The error refusing `text` as a value of `field`'s kind, in the words of that kind.
EConvertError NotConvertible(const TField* field, const QString& text);

// `value` in the one representation a field of its kind holds (qlonglong for integers,
// QDateTime for dates, QString for text), so comparisons and the store agree. Text given
// for a number or a date is read as typed text. Throws EConvertError for text that does
// not convert and for a value that would change in converting (a fraction for an
// integer, a number for a date, a blob for anything).
QVariant NormalizedValue(const TField* field, const QVariant& value);
