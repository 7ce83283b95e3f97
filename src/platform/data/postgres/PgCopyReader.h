#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>

#include <functional>

using Oid = unsigned int;

// Reads the rows of a binary COPY (FORMAT binary) as the server sends them, in pieces that
// need not end where a row ends: the header, then each row's fields, decoded by their
// `types` (see PgBinaryValue), until the trailer. Throws EDatabaseError for data that is
// not such a COPY or has another number of fields.
class TPgCopyReader {
 public:
  // Gets each row's values, in the order of `types`.
  using TRow = std::function<void(QVector<QVariant>& values)>;
  TPgCopyReader(QVector<Oid> types, TRow row);

  // Takes the next piece of the COPY's data and hands on every row it completes.
  void Take(const char* data, int bytes);
  // Throws unless the trailer was read.
  void Finish() const;

 private:
  // Reads the header, one row or the trailer at `p` (`left` bytes); returns the bytes it
  // took, 0 when they do not hold a whole one yet.
  qsizetype ReadOne(const char* p, qsizetype left);

  QVector<Oid> types_;
  TRow row_;
  QVector<QVariant> values_;
  QByteArray pending_;  // the start of a row cut short by the end of a piece
  bool headerRead_ = false;
  bool trailerRead_ = false;
};
