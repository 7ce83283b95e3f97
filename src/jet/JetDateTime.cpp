#include "JetDateTime.h"

#include <cmath>

namespace {
constexpr qint64 kSecondsPerDay = 86400;
// About the year 29000 either way: far past what Access writes, short of overflow.
constexpr double kLargestDayCount = 10'000'000.0;
}  // namespace

std::optional<QDateTime> JetDateTime(double days) {
  if (!std::isfinite(days) || std::fabs(days) > kLargestDayCount) return std::nullopt;
  // Jet keeps the time of day as the size of the fraction on both sides of day 0, so
  // -1.25 is 29 December 1899, 6:00, and rounding up to midnight moves away from day 0.
  double wholeDays = std::trunc(days);
  qint64 seconds = std::llround(std::fabs(days - wholeDays) * kSecondsPerDay);
  if (seconds == kSecondsPerDay) {
    seconds = 0;
    wholeDays += days < 0 ? -1 : 1;
  }
  const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(wholeDays));
  return QDateTime(date, QTime(0, 0).addSecs(static_cast<int>(seconds)), Qt::UTC);
}
