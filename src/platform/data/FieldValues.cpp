/*
 * Brings loosely typed values to the representation their field uses, and compares and prints
 * them. NormalizedValue picks the conversion by the field's type, and whatever it cannot convert
 * exactly leaves through NotConvertible as an exception. The two comparisons differ in strictness:
 * SameValue leaves type differences to QVariant, while SameStoredValue bridges only integer types.
 */
#include "FieldValues.h"

#include "Exceptions.h"
#include "Field.h"

#include <QDateTime>
#include <QStringDecoder>
#include <cmath>

namespace {

bool IsIntegerType(int type) {
  return type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::ULongLong;
}

// The integer types every value of which a qint64 holds.
bool HoldsInt64(int type) {
  // ULongLong is left out because values from 2^63 up would turn negative in a qint64 and could
  // match a different number.
  switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
  }
}

}  // namespace

// Builds the exception without throwing it; the caller throws. Text fields break out of the switch
// to the last return.
EConvertError NotConvertible(const TField* field, const QString& text) {
  switch (field->DataType()) {
    case TFieldType::ftAutoInc:
    case TFieldType::ftInteger:
      return EConvertError(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, field->FieldName()));
    case TFieldType::ftDateTime: return EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    case TFieldType::ftWideString:
    case TFieldType::ftString: break;
  }
  return EConvertError(QStringLiteral("'%1' is not a valid text value for field '%2'").arg(text, field->FieldName()));
}

bool SameValue(const QVariant& a, const QVariant& b) {
  if (a.isValid() != b.isValid()) return false;
  return !a.isValid() || a == b;
}

bool SameStoredValue(const QVariant& stored, const QVariant& value) {
  if (!stored.isValid() || !value.isValid()) return stored.isValid() == value.isValid();
  // An Int 5 matches a LongLong 5, but a Double 5.0 does not, because the line below demands equal
  // types.
  if (HoldsInt64(stored.typeId()) && HoldsInt64(value.typeId())) return stored.toLongLong() == value.toLongLong();
  return stored.typeId() == value.typeId() && stored == value;
}

QString StoredText(const QVariant& value) {
  if (value.typeId() != QMetaType::QByteArray) return value.toString();
  const QByteArray bytes = value.toByteArray();
  // Stateless makes a sequence cut off at the end count as an error, and ConvertInitialBom keeps a
  // leading byte order mark in the text instead of dropping it.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  // Bytes that are not UTF-8 remain readable as hex: FF 00 gives X'FF00'.
  return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex().toUpper()));
}

QVariant NormalizedValue(const TField* field, const QVariant& value) {
  if (!value.isValid()) return value;
  const int type = value.typeId();
  if (type == QMetaType::QString) {
    if (field->DataType() == TFieldType::ftWideString || field->DataType() == TFieldType::ftString) return value;
    return field->ParseText(value.toString());
  }
  switch (field->DataType()) {
    case TFieldType::ftAutoInc:
    case TFieldType::ftInteger: {
      if (IsIntegerType(type)) return QVariant(value.toLongLong());
      // 5.0 becomes 5, while 5.5, NaN and the infinities fail the test and end in the throw.
      const double number = value.toDouble();
      // 2^63 is the first double beyond qint64.
      if (type == QMetaType::Double && std::trunc(number) == number && std::fabs(number) < 9223372036854775808.0)
        return QVariant(qlonglong(number));
      break;
    }
    case TFieldType::ftDateTime:
      if (type == QMetaType::QDateTime) return value;
      if (type == QMetaType::QDate) return QVariant(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
      break;
    case TFieldType::ftWideString:
    case TFieldType::ftString:
      // Byte arrays are not turned into text silently; they reach the throw, where StoredText
      // makes them printable for the message.
      if (type != QMetaType::QByteArray) return QVariant(value.toString());
      break;
  }
  throw NotConvertible(field, StoredText(value));
}
