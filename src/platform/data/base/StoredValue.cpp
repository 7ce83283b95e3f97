/*
 * Compares the exact QVariant type with the field's kind and converts nothing, so an Int or a
 * Double fails for an integer field.
 */
#include "StoredValue.h"

bool FieldShowsValue(TFieldType type, const QVariant& value) {
  if (!value.isValid()) return true;
  switch (type) {
    case TFieldType::ftAutoInc:
    case TFieldType::ftInteger: return value.typeId() == QMetaType::LongLong;
    case TFieldType::ftWideString:
    case TFieldType::ftString: return value.typeId() == QMetaType::QString;
    case TFieldType::ftDateTime: return value.typeId() == QMetaType::QDateTime;
  }
  return false;
}
