/*
 * Turns a name into an SQL identifier: a"b becomes "a""b".
 */
#include "SqlIdentifier.h"

QString SqlIdentifier(const QString& identifier) {
  QString quoted = identifier;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}
