/*
 * Builds a `like` filter: field A and the text it's give A like '%it''s%'.
 */
#include "ContainsFilter.h"

QString ContainsFilter(const QString& fieldName, const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QLatin1String("''"));
  return fieldName + QStringLiteral(" like '%") + quoted + QStringLiteral("%'");
}
