#include "RussianCollation.h"

#include <QLocale>

const QCollator& RussianCollator() {
  // A collator of its own per thread: one is not safe to share while it first sets itself up.
  thread_local const QCollator collator = [] {
    QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    return c;
  }();
  return collator;
}
