#pragma once

#include <QDateTime>

#include <optional>

// The date and time a Jet Date/Time value names: whole days since 30 December 1899 (negative
// before it) and the time of day as the fraction's size, rounded to the second, in UTC.
// Nothing for a value that names no date (not finite, or beyond any calendar year 1..99999).
std::optional<QDateTime> JetDateTime(double days);
