#pragma once

#include <QString>

// The kinds of field a data set declares.
enum class TFieldType { ftAutoInc, ftInteger, ftWideString, ftDateTime, ftString };

// The kind's name as error messages give it ("AutoInc", "Integer", "WideString", ...).
QString FieldTypeName(TFieldType type);

// The kind as a message names what a value of it is: "an integer", "a date", "text".
QString FieldKindNoun(TFieldType type);

// The kind a store column of declared SQL type `declaredType` holds, named like
// FieldTypeName ("Integer", "WideString", "DateTime", "Float", "Blob", or the type as written).
QString ColumnKindName(const QString& declaredType, bool autoIncrement);

// True when a column of `declaredType` can hold a field of `type`: text for text, any
// integer or auto-increment column for integers, a date, time or date-time for dates.
bool ColumnKindMatches(TFieldType type, const QString& declaredType, bool autoIncrement);
