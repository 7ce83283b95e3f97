#pragma once

#include "Utf8Text.h"

#include <QDateTime>
#include <QVariant>

// Takes the cells of a table's rows one after another as a store reads them: each row starts
// with Row, then gives every column's value in column order, by one of the calls below.
class TCellSink {
 public:
  virtual ~TCellSink() = default;
  // A new row with identity `rowId` starts.
  virtual void Row(qint64 rowId) = 0;
  // The next column's value.
  virtual void Value(const QVariant& value) = 0;
  // The next column's value: the text of `size` bytes of UTF-8 at `utf8`, as Utf8Text
  // reads them.
  virtual void Utf8(const char* utf8, qsizetype size) { Value(Utf8Text(utf8, size)); }
  // The next column's value: an integer (a qlonglong).
  virtual void Integer(qint64 value) { Value(QVariant(qlonglong(value))); }
  // The next column's value: a date and time in UTC, as milliseconds since the epoch.
  virtual void DateTime(qint64 msecsUtc) { Value(QVariant(QDateTime::fromMSecsSinceEpoch(msecsUtc, Qt::UTC))); }
};
