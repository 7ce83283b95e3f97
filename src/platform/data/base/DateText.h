#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Dates as the user sees and types them: dd.MM.yyyy, with " H:mm:ss" after it when the
// time of day is not midnight. Values are QDateTime in UTC, so no zone shifts a date.
QString FormatDateTime(const QDateTime& value);
// Reads a date the way it is shown (also d.M.yyyy, H:mm without seconds, and a two-digit
// year, see ExpandTwoDigitYear); nothing for text that is not a date.
std::optional<QDateTime> ParseDateTime(const QString& text);
// Reads only a date, with no time of day.
std::optional<QDateTime> ParseDate(const QString& text);
// The four-digit year a typed two-digit year `yy` stands for when the current year is
// `currentYear`: the one from currentYear - 50 to currentYear + 49.
int ExpandTwoDigitYear(int yy, int currentYear);

// The store's form of a date and time: "yyyy-MM-dd HH:mm:ss", with ".zzz" after it when the
// value has milliseconds.
QString StoreDateTime(const QDateTime& value);
// Reads the `bytes` UTF-8 bytes at `text` when they are a date in a form the store reads
// as a date: "yyyy-MM-dd", optionally followed by " " or "T", "HH:mm", ":ss", up to three
// digits of fractions and "Z". Nothing for any other text, which the store keeps as text.
std::optional<QDateTime> ReadStoreDateTime(const char* text, qsizetype bytes);
// As ReadStoreDateTime, the date and time as milliseconds since the epoch in UTC
// (QDateTime::toMSecsSinceEpoch), made without a QDateTime.
std::optional<qint64> ReadStoreMSecs(const char* text, qsizetype bytes);
