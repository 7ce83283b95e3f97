#pragma once

#include <QString>

#include <functional>

// How a full table of changes weighs on the card index, in milliseconds.
struct HistoryTimes {
  qint64 entries = 0;      // the entries the table held while measured
  double open = 0;         // the card index window's six data sets opened, the fastest of `opens`
  double cardHistory = 0;  // the entries of one card read by its key, the slowest of several cards
};

// Runs one statement on a store, with `parameter` bound as $1 (or ?) when not null, and reads
// every row it gives; throws EDatabaseError when it fails.
using StoreStatement = std::function<void(const QString& sql, const QString& parameter)>;

// The statement that adds `entries` made-up entries to the table of changes, spread over the
// cards 1 to `cards`, for `dialect` "sqlite" or "postgres"; each marked as the benchmark's own
// (RemoveFilledHistorySql removes them).
QString FillHistorySql(const QString& dialect, qint64 entries, int cards);
// The statement that removes the entries FillHistorySql made.
QString RemoveFilledHistorySql();

// With the table of changes as it is (holding `entries`): opens the card index from
// `connectionString` and reads the history of cards spread over 1 to `cards` by their key
// through `run`, in `dialect`, as the history window does.
HistoryTimes MeasureHistory(const QString& connectionString, const QString& dialect, const StoreStatement& run, int cards,
                            qint64 entries, int opens);
