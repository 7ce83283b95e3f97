/*
 * Turns texts, dates and numbers into UTF-8 bytes at the end of the caller's buffer, composing
 * dates and numbers in small stack arrays so that the usual case makes no Qt string.
 */
#include "CellBytes.h"

#include "DateText.h"

#include <charconv>

void AppendUtf8(QStringView text, QByteArray& out) {
  AppendUtf8(text, out, 1, [](char c, char* p) {
    *p = c;
    return p + 1;
  });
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
  // An invalid date has year 0 and goes this way too.
  if (d.year() < 1000 || d.year() > 9999) {
    // Years of other lengths are written as Qt writes them.
    AppendUtf8(FormatDateTime(value), out);
    return;
  }
  // The longest text, dd.MM.yyyy HH:mm:ss, takes 19 bytes.
  char text[20];
  char* p = TwoDigits(d.day(), text);
  *p++ = '.';
  p = TwoDigits(d.month(), p);
  *p++ = '.';
  // 2024 is written as 20, then 24.
  p = TwoDigits(d.year() / 100, p);
  p = TwoDigits(d.year() % 100, p);
  const QTime t = value.time();
  // Midnight shows the date alone; five past nine shows as 9:05:00, the hour without a leading
  // zero.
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
  // The longest qint64, -9223372036854775808, takes 20 characters, so the conversion cannot run
  // out of room.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end - digits);
}
