#pragma once

#include "CellSink.h"

#include <QByteArray>
#include <QVector>

using Oid = unsigned int;

// Reads the rows of a binary COPY (FORMAT binary) as the server sends them, in pieces that
// need not end where a row ends: the header, then each row's fields, decoded by their
// `types`, until the trailer. Each row goes to a cell sink as it completes: integers and
// texts as they lie in the data, other values as PgBinaryValue makes them. Throws
// EDatabaseError for data that is not such a COPY or has another number of fields.
class TPgCopyReader {
 public:
  // Hands each row to `sink` (which outlives the reader), its identity the first field
  // (an integer) when `keyFirst`, else the row's ordinal from 1; the other fields are its
  // values, in the order of `types`.
  TPgCopyReader(QVector<Oid> types, TCellSink& sink, bool keyFirst);

  // Takes the next piece of the COPY's data and hands on every row it completes.
  void Take(const char* data, int bytes);
  // Throws unless the trailer was read.
  void Finish() const;

 private:
  // Reads the header, one row or the trailer at `p` (`left` bytes); returns the bytes it
  // took, 0 when they do not hold a whole one yet.
  qsizetype ReadOne(const char* p, qsizetype left);
  // Hands the field `i` of `length` bytes at `p` (Null when negative) to the sink.
  void Hand(int i, const char* p, qint32 length);

  QVector<Oid> types_;
  TCellSink& sink_;
  bool keyFirst_;
  qint64 ordinal_ = 0;
  QByteArray pending_;  // the start of a row cut short by the end of a piece
  bool headerRead_ = false;
  bool trailerRead_ = false;
};
