#pragma once

#include <QString>

// Writes the card index of the SQLite database `dbPath` into a new Jet 4 file at `jetPath`
// as the old program kept it: the six tables with the old columns (no own key for the
// amendments and copies, dates as day counts), rows in key order. Returns the rows written.
// Throws Exception when either file cannot be read or written.
qint64 WriteOldCardIndex(const QString& dbPath, const QString& jetPath);
