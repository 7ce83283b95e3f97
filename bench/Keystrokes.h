#pragma once

#include "CardIndexNames.h"

#include <QString>

// One keystroke in the card index window's filter box: the filter text growing by its last
// character or losing it again, on one field.
struct Keystroke {
  QString field;
  QString shorter, longer;  // the typed text before and after the key
};

// A keystroke on the designations and one on the titles.
inline const Keystroke kDesignation{dbname::Name_GOST, QStringLiteral("12."), QStringLiteral("12.1")};
inline const Keystroke kTitle{dbname::Opisanie_GOST, QStringLiteral("безопас"), QStringLiteral("безопасн")};

// The expression the card index window makes of the typed text.
inline QString WindowFilter(const QString& field, const QString& typed) {
  QString quoted = typed;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QStringLiteral("%1 like '%%2%'").arg(field, quoted);
}
