#include "Utf8Text.h"

#include <QByteArrayView>
#include <QChar>

QString Utf8Text(const char* utf8, qsizetype size) {
  // QString::fromUtf8 takes U+FEFF at the start for a byte order mark: those of the text
  // are put back before what follows them.
  constexpr QByteArrayView kMark("\xEF\xBB\xBF", 3);
  qsizetype marks = 0;
  while (QByteArrayView(utf8 + marks * kMark.size(), size - marks * kMark.size()).startsWith(kMark)) ++marks;
  const qsizetype skipped = marks * kMark.size();
  if (marks == 0) return QString::fromUtf8(utf8, size);
  return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(utf8 + skipped, size - skipped);
}
