#include "DateText.h"

#include <QRegularExpression>

namespace {
// The one form dates are stored in; milliseconds, when a value has them, follow it.
const QString kStoredDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTime Make(const QDate& d, const QTime& t) { return QDateTime(d, t, Qt::UTC); }

std::optional<QDateTime> Parse(const QString& text, bool allowTime) {
  static const QRegularExpression re(
      QStringLiteral(R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  int year = m.captured(3).toInt();
  if (m.capturedLength(3) == 2) year = ExpandTwoDigitYear(year, QDate::currentDate().year());
  const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
  if (!d.isValid()) return std::nullopt;
  QTime t(0, 0);
  if (m.hasCaptured(4)) {
    if (!allowTime) return std::nullopt;
    t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0);
    if (!t.isValid()) return std::nullopt;
  }
  return Make(d, t);
}

// Reads `count` digits at `at` of the text; false when one is not a digit.
bool Digits(const char* text, qsizetype at, int count, int& value) {
  value = 0;
  for (qsizetype i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The days from 1970-01-01 to a date of the proleptic Gregorian calendar, counted in eras of
// 400 years from 1 March, so that a leap day ends its year.
qint64 DaysSinceEpoch(int year, int month, int day) {
  const qint64 y = year - (month <= 2 ? 1 : 0);
  const qint64 era = y / 400, yearOfEra = y - era * 400;
  const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}
}  // namespace

QString FormatDateTime(const QDateTime& value) {
  QString text = value.date().toString(QStringLiteral("dd.MM.yyyy"));
  if (value.time() != QTime(0, 0)) text += value.time().toString(QStringLiteral(" H:mm:ss"));
  return text;
}

std::optional<QDateTime> ParseDateTime(const QString& text) { return Parse(text, true); }

std::optional<QDateTime> ParseDate(const QString& text) { return Parse(text, false); }

int ExpandTwoDigitYear(int yy, int currentYear) {
  const int earliest = currentYear - 50;
  int year = earliest - earliest % 100 + yy;
  if (year < earliest) year += 100;
  return year;
}

QString StoreDateTime(const QDateTime& value) {
  // Written digit by digit where the year has four: a store's rows take this for every
  // date they hold, and the locale's formatting costs many times as much.
  int year = 0, month = 0, day = 0;
  value.date().getDate(&year, &month, &day);
  if (value.isValid() && year >= 1 && year <= 9999) {
    const QTime time = value.time();
    char text[23];
    const auto put = [&text](int at, int number, int digits) {
      for (int i = at + digits - 1; i >= at; --i, number /= 10) text[i] = char('0' + number % 10);
    };
    put(0, year, 4);
    put(5, month, 2);
    put(8, day, 2);
    put(11, time.hour(), 2);
    put(14, time.minute(), 2);
    put(17, time.second(), 2);
    text[4] = text[7] = '-';
    text[10] = ' ';
    text[13] = text[16] = ':';
    text[19] = '.';
    put(20, time.msec(), 3);
    return QString::fromLatin1(text, time.msec() ? 23 : 19);
  }
  QString text = value.toString(kStoredDateTimeFormat);
  if (const int ms = value.time().msec()) text += QStringLiteral(".%1").arg(ms, 3, 10, QLatin1Char('0'));
  return text;
}

std::optional<qint64> ReadStoreMSecs(const char* text, qsizetype bytes) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  if (bytes < 10 || !Digits(text, 0, 4, year) || text[4] != '-' || !Digits(text, 5, 2, month) || text[7] != '-' ||
      !Digits(text, 8, 2, day))
    return std::nullopt;
  qsizetype at = 10;
  if (at < bytes) {
    if ((text[at] != ' ' && text[at] != 'T') || bytes < at + 6 || !Digits(text, at + 1, 2, hour) ||
        text[at + 3] != ':' || !Digits(text, at + 4, 2, minute))
      return std::nullopt;
    at += 6;
    if (at < bytes && text[at] == ':') {
      if (bytes < at + 3 || !Digits(text, at + 1, 2, second)) return std::nullopt;
      at += 3;
      if (at < bytes && text[at] == '.') {
        int digits = 0;
        for (++at; at < bytes && digits < 4 && text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
          ms = ms * 10 + (text[at] - '0');
        if (digits == 0 || digits > 3) return std::nullopt;  // more than a QDateTime holds: kept as text
        for (; digits < 3; ++digits) ms *= 10;
      }
    }
    if (at < bytes && text[at] == 'Z') ++at;
    if (at != bytes) return std::nullopt;
  }
  // What QDate and QTime hold: no year 0, the days of the month in the Gregorian calendar.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 59)
    return std::nullopt;
  return ((DaysSinceEpoch(year, month, day) * 24 + hour) * 60 + minute) * 60000 + second * 1000 + ms;
}

std::optional<QDateTime> ReadStoreDateTime(const char* text, qsizetype bytes) {
  const std::optional<qint64> ms = ReadStoreMSecs(text, bytes);
  if (!ms) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
}
