/*
 * Builds the Russian collator on the first call and hands out that one object afterwards.
 */
#include "RussianCollation.h"

#include <QLocale>

const QCollator& RussianCollator() {
  static const QCollator collator = [] {
    QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    return c;
  }();
  return collator;
}
