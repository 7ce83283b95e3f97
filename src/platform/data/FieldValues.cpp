#include "FieldValues.h"

#include "Field.h"

#include <QDateTime>

bool SameValue(const QVariant& a, const QVariant& b) {
  if (a.isValid() != b.isValid()) return false;
  return !a.isValid() || a == b;
}

QVariant NormalizedValue(const TField* field, const QVariant& value) {
  if (!value.isValid()) return value;
  switch (field->DataType()) {
    case TFieldType::ftAutoInc:
    case TFieldType::ftInteger: {
      bool ok = false;
      const qlonglong v = value.toLongLong(&ok);
      if (!ok) return field->ParseText(value.toString());
      return QVariant(v);
    }
    case TFieldType::ftDateTime:
      if (value.metaType().id() == QMetaType::QString) return field->ParseText(value.toString());
      return QVariant(value.toDateTime());
    case TFieldType::ftWideString:
    case TFieldType::ftString: return QVariant(value.toString());
  }
  return value;
}
