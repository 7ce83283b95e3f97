#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Dates as the user sees and types them: dd.MM.yyyy, with " H:mm:ss" after it when the
// time of day is not midnight. Values are QDateTime in UTC, so no zone shifts a date.
QString FormatDateTime(const QDateTime& value);
// Reads a date the way it is shown (also d.M.yyyy and H:mm without seconds); nothing for
// text that is not a date.
std::optional<QDateTime> ParseDateTime(const QString& text);
// Reads only a date, with no time of day.
std::optional<QDateTime> ParseDate(const QString& text);

// The store's form of a date: "yyyy-MM-dd HH:mm:ss".
QString StoreDateTime(const QDateTime& value);
// Reads the store's form (also "yyyy-MM-dd" and ISO with "T"); nothing otherwise.
std::optional<QDateTime> ReadStoreDateTime(const QString& text);
