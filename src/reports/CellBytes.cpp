#include "CellBytes.h"

#include "DateText.h"

#include <algorithm>
#include <charconv>

void Reserve(QByteArray& out, qsizetype more) {
  const qsizetype need = out.size() + more;
  if (out.capacity() < need) out.reserve(std::max(need, out.capacity() + out.capacity() / 2));
}

void AppendUtf8(QStringView text, QByteArray& out) {
  const qsizetype at = out.size();
  Reserve(out, 3 * text.size());
  out.resize(at + 3 * text.size());
  char* p = out.data() + at;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      *p++ = char(u);
    } else if (u < 0x800) {
      *p++ = char(0xC0 | (u >> 6));
      *p++ = char(0x80 | (u & 0x3F));
    } else if (!QChar::isSurrogate(u)) {
      *p++ = char(0xE0 | (u >> 12));
      *p++ = char(0x80 | ((u >> 6) & 0x3F));
      *p++ = char(0x80 | (u & 0x3F));
    } else {
      // Characters outside the basic plane, and halves of one, are rare: Qt encodes them.
      out.resize(at);
      out += text.toUtf8();
      return;
    }
  }
  out.resize(p - out.data());
}

namespace {
char* TwoDigits(int n, char* p) {
  *p++ = char('0' + n / 10);
  *p++ = char('0' + n % 10);
  return p;
}
}  // namespace

void AppendDateText(const QDateTime& value, QByteArray& out) {
  const QDate d = value.date();
  if (d.year() < 1000 || d.year() > 9999) {
    // Years of other lengths are written as Qt writes them.
    AppendUtf8(FormatDateTime(value), out);
    return;
  }
  char text[20];
  char* p = TwoDigits(d.day(), text);
  *p++ = '.';
  p = TwoDigits(d.month(), p);
  *p++ = '.';
  p = TwoDigits(d.year() / 100, p);
  p = TwoDigits(d.year() % 100, p);
  const QTime t = value.time();
  if (t != QTime(0, 0)) {
    *p++ = ' ';
    if (t.hour() >= 10) *p++ = char('0' + t.hour() / 10);
    *p++ = char('0' + t.hour() % 10);
    *p++ = ':';
    p = TwoDigits(t.minute(), p);
    *p++ = ':';
    p = TwoDigits(t.second(), p);
  }
  out.append(text, p - text);
}

void AppendNumber(qint64 number, QByteArray& out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end - digits);
}
