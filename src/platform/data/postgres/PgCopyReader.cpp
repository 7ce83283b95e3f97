#include "PgCopyReader.h"

#include "Exceptions.h"
#include "PgValues.h"
#include "Wording.h"

#include <QtEndian>

#include <cstring>

namespace {
// "PGCOPY\n\377\r\n\0", then the flags and the length of the header's extension.
constexpr char kSignature[] = {'P', 'G', 'C', 'O', 'P', 'Y', '\n', '\377', '\r', '\n', '\0'};
constexpr qsizetype kHeaderBytes = sizeof kSignature + 8;

[[noreturn]] void ThrowMalformed() {
  throw EDatabaseError(Worded("The PostgreSQL server sent rows this program cannot read",
                              "Сервер PostgreSQL прислал строки, которые эта программа не может прочитать"));
}
}  // namespace

TPgCopyReader::TPgCopyReader(QVector<Oid> types, TRow row)
    : types_(std::move(types)), row_(std::move(row)), values_(types_.size()) {}

void TPgCopyReader::Take(const char* data, int bytes) {
  if (trailerRead_ && bytes > 0) ThrowMalformed();
  // Mostly a piece holds whole rows: they are read where they lie, and only the part of a
  // row cut short is kept for the next piece.
  const char* p = data;
  qsizetype left = bytes;
  if (!pending_.isEmpty()) {
    pending_.append(data, bytes);
    p = pending_.constData();
    left = pending_.size();
  }
  qsizetype read = 0;
  while (!trailerRead_) {
    const qsizetype one = ReadOne(p + read, left - read);
    if (one == 0) break;
    read += one;
  }
  if (trailerRead_ && read < left) ThrowMalformed();  // nothing follows the trailer
  if (pending_.isEmpty()) pending_.append(p + read, left - read);
  else pending_.remove(0, read);
}

qsizetype TPgCopyReader::ReadOne(const char* p, qsizetype left) {
  if (!headerRead_) {
    if (left < kHeaderBytes) return 0;
    if (std::memcmp(p, kSignature, sizeof kSignature) != 0) ThrowMalformed();
    const qint32 extension = qFromBigEndian<qint32>(p + sizeof kSignature + 4);
    if (extension < 0) ThrowMalformed();
    if (left < kHeaderBytes + extension) return 0;
    headerRead_ = true;
    return kHeaderBytes + extension;
  }
  if (left < 2) return 0;
  const qint16 fields = qFromBigEndian<qint16>(p);
  if (fields == -1) {
    trailerRead_ = true;
    return 2;
  }
  if (fields != types_.size()) ThrowMalformed();
  // First make sure the whole row is here, then decode it.
  qsizetype offset = 2;
  for (int i = 0; i < fields; ++i) {
    if (left < offset + 4) return 0;
    const qint32 length = qFromBigEndian<qint32>(p + offset);
    offset += 4 + (length > 0 ? length : 0);
    if (left < offset) return 0;
  }
  offset = 2;
  for (int i = 0; i < fields; ++i) {
    const qint32 length = qFromBigEndian<qint32>(p + offset);
    offset += 4;
    if (length < 0) {
      values_[i] = QVariant();
    } else {
      values_[i] = PgBinaryValue(types_[i], p + offset, length);
      offset += length;
    }
  }
  row_(values_);
  return offset;
}

void TPgCopyReader::Finish() const {
  if (!trailerRead_) ThrowMalformed();
}
