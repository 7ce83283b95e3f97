#pragma once

#include <QString>

// Writes the card index of the SQLite database `dbPath` into a new Jet 4 file at `jetPath`
// as the old program kept it: the six tables with the old columns (no own key for the
// amendments and copies, dates as day counts), rows in key order. Throws Exception when
// either file cannot be read or written.
void WriteOldCardIndex(const QString& dbPath, const QString& jetPath);

// The rows of the six tables of the SQLite database `dbPath`.
qint64 CardIndexRows(const QString& dbPath);
