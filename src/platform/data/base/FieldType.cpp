/*
 * Names field kinds for messages and sorts a column's declared SQL type into a kind by the
 * fragments it contains. Naming and matching share three tests that look for capitals, so both
 * upper-case the declared type first.
 */
#include "FieldType.h"
#include "Wording.h"

namespace {
// SQLite's affinity rules, in their order of precedence.
bool IsIntegerType(const QString& t) { return t.contains(QLatin1String("INT")); }
// The integer test wins: CHARINT is an integer column, not text.
bool IsTextType(const QString& t) {
  return !IsIntegerType(t) && (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
                               t.contains(QLatin1String("TEXT")));
}
// Integer and text fragments are ruled out first, so DATETEXT counts as text.
bool IsDateType(const QString& t) {
  return !IsIntegerType(t) && !IsTextType(t) && (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")));
}
}  // namespace

QString FieldTypeName(TFieldType type) {
  switch (type) {
    case TFieldType::ftAutoInc: return QStringLiteral("AutoInc");
    case TFieldType::ftInteger: return QStringLiteral("Integer");
    case TFieldType::ftWideString: return QStringLiteral("WideString");
    case TFieldType::ftDateTime: return QStringLiteral("DateTime");
    case TFieldType::ftString: return QStringLiteral("String");
  }
  return QString();
}

QString FieldKindNoun(TFieldType type) {
  switch (type) {
    case TFieldType::ftAutoInc:
    case TFieldType::ftInteger: return Worded("an integer", "целое число");
    case TFieldType::ftDateTime: return Worded("a date", "дата");
    case TFieldType::ftWideString:
    case TFieldType::ftString: return Worded("text", "текст");
  }
  return QString();
}

QString ColumnKindName(const QString& declaredType, bool autoIncrement) {
  const QString t = declaredType.toUpper();
  // Tested before the declared type, otherwise an auto-increment INTEGER column would be named
  // Integer.
  if (autoIncrement) return QStringLiteral("AutoInc");
  if (IsIntegerType(t)) return QStringLiteral("Integer");
  if (IsTextType(t)) return QStringLiteral("WideString");
  if (IsDateType(t)) return QStringLiteral("DateTime");
  // A column declared without a type lands here, since the tests above find nothing in empty text.
  if (t.isEmpty() || t.contains(QLatin1String("BLOB"))) return QStringLiteral("Blob");
  if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
    return QStringLiteral("Float");
  // Gives back the caller's spelling, not the upper-cased copy: Numeric stays Numeric.
  return declaredType;
}

bool ColumnKindMatches(TFieldType type, const QString& declaredType, bool autoIncrement) {
  const QString t = declaredType.toUpper();
  switch (type) {
    case TFieldType::ftAutoInc:
    // Either integer kind accepts a plain INTEGER column, and auto-increment passes whatever the
    // declared type.
    case TFieldType::ftInteger: return autoIncrement || IsIntegerType(t);
    case TFieldType::ftWideString:
    case TFieldType::ftString: return IsTextType(t);
    case TFieldType::ftDateTime: return IsDateType(t);
  }
  return false;
}
