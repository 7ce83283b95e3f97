/*
 * Gathers the bytes of a value that may be kept outside its row. ReadLongValue splits the start of
 * the reference into a length and two flags, and takes the bytes from the field itself, from one
 * row or from a chain of rows. In each case the result is then held against the length.
 */
#include "JetLongValue.h"

#include "Exceptions.h"
#include "Wording.h"

#include <QSet>

namespace {
constexpr qsizetype kReferenceSize = 12;
constexpr uint32_t kInRow = 0x80000000u;
constexpr uint32_t kOnePage = 0x40000000u;
// The low 30 bits are the length: 0x40000010 means 16 bytes in one row of a page.
constexpr uint32_t kLengthBits = 0x3FFFFFFFu;

uint32_t Long(const QByteArray& b, qsizetype at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(b[at + i]);
  return value;
}

[[noreturn]] void Damaged(const QString& where, const QString& why) {
  throw EDatabaseError(Worded("%1 cannot be read, the file is damaged or cut short: %2", "%1 не читается, файл повреждён или обрезан: %2").arg(where, why));
}

QByteArray Row(const TLongValueRowReader& rowAt, uint32_t pageRow, const QString& where) {
  const std::optional<QByteArray> row = rowAt(pageRow);
  if (!row) Damaged(where, Worded("page %1 holds no row %2", "на странице %1 нет строки %2").arg(pageRow >> 8).arg(pageRow & 0xFF));
  return *row;
}

QByteArray Chain(uint32_t first, uint32_t length, const TLongValueRowReader& rowAt, const QString& where) {
  QByteArray value;
  QSet<uint32_t> seen;
  for (uint32_t next = first; next != 0 && value.size() < qsizetype(length);) {
    // Rows that hold no more than a link add no bytes, so a circle of them would never reach the
    // length and the loop would not end.
    if (seen.contains(next)) Damaged(where, Worded("its chain of pages runs in a circle", "цепочка его страниц замкнута в круг"));
    seen.insert(next);
    const QByteArray row = Row(rowAt, next, where);
    if (row.size() < 4) Damaged(where, Worded("a link of its chain of pages is empty", "звено цепочки его страниц пусто"));
    next = Long(row, 0);
    value += row.mid(4);
  }
  return value;
}
}  // namespace

QByteArray ReadLongValue(const QByteArray& field, const TLongValueRowReader& rowAt, const QString& where) {
  if (field.size() < kReferenceSize) Damaged(where, Worded("its reference is %1 bytes long", "ссылка на него длиной %1 байт").arg(field.size()));
  const uint32_t head = Long(field, 0);
  const uint32_t length = head & kLengthBits;
  QByteArray value;
  if (head & kInRow) value = field.mid(kReferenceSize);
  else if (head & kOnePage) value = Row(rowAt, Long(field, 4), where);
  else value = Chain(Long(field, 4), length, rowAt, where);
  if (value.size() < qsizetype(length))
    Damaged(where, Worded("%1 of its %2 bytes are there", "из его %2 байт на месте %1").arg(value.size()).arg(length));
  // Whatever was gathered beyond the length is dropped.
  return value.left(length);
}
