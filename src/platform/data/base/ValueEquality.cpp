/*
 * Compares field values loosely or as the store tells them apart, and renders stored values as
 * text; nothing is kept between calls.
 */
#include "ValueEquality.h"

#include <QStringDecoder>

namespace {

// The integer types every value of which a qint64 holds.
bool HoldsInt64(int type) {
  // ULongLong is left to the default: above 2^63 - 1 it would wrap in toLongLong and could equal a
  // negative number.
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

bool SameValue(const QVariant& a, const QVariant& b) {
  if (a.isValid() != b.isValid()) return false;
  return !a.isValid() || a == b;
}

bool SameStoredValue(const QVariant& stored, const QVariant& value) {
  if (!stored.isValid() || !value.isValid()) return stored.isValid() == value.isValid();
  if (HoldsInt64(stored.typeId()) && HoldsInt64(value.typeId())) return stored.toLongLong() == value.toLongLong();
  // Types are compared first because QVariant's == converts between numbers and would hold 1.0
  // equal to 1.
  return stored.typeId() == value.typeId() && stored == value;
}

QString StoredText(const QVariant& value) {
  if (value.typeId() != QMetaType::QByteArray) return value.toString();
  const QByteArray bytes = value.toByteArray();
  // ConvertInitialBom keeps a leading U+FEFF; Stateless makes a sequence cut off at the end an
  // error.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  // The bytes FF 00 come out as X'FF00'.
  return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex().toUpper()));
}
