/*
 * Converts dates to and from two text forms, the one shown to users and the one kept in the store.
 * Each reader matches a strict pattern first and then lets QDate and QTime reject impossible
 * values, so 31.02.2024 gives nothing. Parsed results are built in UTC by Make.
 */
#include "DateText.h"

#include <QRegularExpression>


namespace {
QDateTime Make(const QDate& d, const QTime& t) { return QDateTime(d, t, Qt::UTC); }

std::optional<QDateTime> Parse(const QString& text, bool allowTime) {
  static const QRegularExpression re(
      QStringLiteral(R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
  if (!d.isValid()) return std::nullopt;
  QTime t(0, 0);
  if (m.hasCaptured(4)) {
    // Date-only reading refuses a written time even when it is 0:00.
    if (!allowTime) return std::nullopt;
    t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0);
    if (!t.isValid()) return std::nullopt;
  }
  return Make(d, t);
}
}  // namespace

QString FormatDateTime(const QDateTime& value) {
  QString text = value.date().toString(QStringLiteral("dd.MM.yyyy"));
  // An invalid value yields empty text, as both its parts format to nothing.
  if (value.time() != QTime(0, 0)) text += value.time().toString(QStringLiteral(" H:mm:ss"));
  return text;
}

std::optional<QDateTime> ParseDateTime(const QString& text) { return Parse(text, true); }

std::optional<QDateTime> ParseDate(const QString& text) { return Parse(text, false); }

QString StoreDateTime(const QDateTime& value) {
  return value.date().toString(QStringLiteral("yyyy-MM-dd")) + value.time().toString(QStringLiteral(" HH:mm:ss"));
}

std::optional<QDateTime> ReadStoreDateTime(const QString& text) {
  // Seconds are optional and their fraction is matched but not captured, so 2024-03-05T07:08:09.75
  // reads as 07:08:09. Hours need two digits here, unlike in typed text.
  static const QRegularExpression re(
      QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?$)"));
  const auto m = re.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  QTime t(0, 0);
  if (m.hasCaptured(4)) t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0);
  if (!d.isValid() || !t.isValid()) return std::nullopt;
  return Make(d, t);
}
