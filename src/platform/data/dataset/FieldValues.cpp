/*
 * Converts a value to the representation its field's kind holds, or refuses it with an error
 * worded for that kind. NormalizedValue sends text for a number or date through the field's own
 * ParseText and converts the other types itself. Whatever its switch does not return breaks out to
 * the one throw at the end, which gets its message from NotConvertible.
 */
#include "FieldValues.h"

#include "Exceptions.h"
#include "Field.h"
#include "Wording.h"

#include <QDateTime>
#include <QStringDecoder>
#include <cmath>

namespace {

bool IsIntegerType(int type) {
  return type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::ULongLong;
}

}  // namespace

EConvertError NotConvertible(const TField* field, const QString& text) {
  switch (field->DataType()) {
    case TFieldType::ftAutoInc:
    case TFieldType::ftInteger:
      return EConvertError(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, field->FieldName()));
    case TFieldType::ftDateTime: return EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    case TFieldType::ftWideString:
    case TFieldType::ftString: break;
  }
  return EConvertError(Worded("'%1' is not a valid text value for field '%2'", "«%1» — недопустимый текст для поля «%2»").arg(text, field->FieldName()));
}

QVariant NormalizedValue(const TField* field, const QVariant& value) {
  // An invalid QVariant is Null and passes for a field of any kind.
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
      // Used only when the type is Double: 5.0 gives 5, 5.5 fails the trunc test, and a NaN fails
      // because it never equals itself.
      const double number = value.toDouble();
      // 2^63 is the first double beyond qint64.
      if (type == QMetaType::Double && std::trunc(number) == number && std::fabs(number) < 9223372036854775808.0)
        return QVariant(qlonglong(number));
      break;
    }
    case TFieldType::ftDateTime:
      if (type == QMetaType::QDateTime) return value;
      // A date without a time becomes midnight UTC of that day.
      if (type == QMetaType::QDate) return QVariant(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
      break;
    case TFieldType::ftWideString:
    case TFieldType::ftString:
      // Bytes are refused because toString would decode them as text and could change them.
      if (type != QMetaType::QByteArray) return QVariant(value.toString());
      break;
  }
  throw NotConvertible(field, StoredText(value));
}
