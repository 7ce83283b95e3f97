/*
 * Decodes a binary COPY stream that arrives in arbitrary pieces and passes each finished row to a
 * sink. Take joins a new piece to any unread remainder and calls ReadOne until that reports an
 * incomplete unit or the trailer. ReadOne recognises the header first, then rows, then the
 * trailer, and uses Hand to decode single fields. The two read flags carry the position in the
 * stream from one call to the next, so one reader serves one COPY. Finish must be called after the
 * last piece to detect a stream that stopped early.
 */
#include "PgCopyReader.h"

#include "Exceptions.h"
#include "PgValues.h"
#include "Wording.h"

#include <QtEndian>

#include <cstring>

using namespace pgtype;

namespace {
// "PGCOPY\n\377\r\n\0", then the flags and the length of the header's extension.
constexpr char kSignature[] = {'P', 'G', 'C', 'O', 'P', 'Y', '\n', '\377', '\r', '\n', '\0'};
// 11 bytes of signature, 4 of flags and 4 of extension length, 19 in all.
constexpr qsizetype kHeaderBytes = sizeof kSignature + 8;

[[noreturn]] void ThrowMalformed() {
  throw EDatabaseError(Worded("The PostgreSQL server sent rows this program cannot read",
                              "Сервер PostgreSQL прислал строки, которые эта программа не может прочитать"));
}
}  // namespace

TPgCopyReader::TPgCopyReader(QVector<Oid> types, TCellSink& sink, bool keyFirst)
    : types_(std::move(types)), sink_(sink), keyFirst_(keyFirst) {}

void TPgCopyReader::Hand(int i, const char* p, qint32 length) {
  // Null is settled first because it has no bytes at `p`. A length of 0 is a value, so an empty
  // text reaches the sink as a text and not as Null.
  if (length < 0) {
    sink_.Value(QVariant());
    return;
  }
  switch (types_[i]) {
    case kInt2: sink_.Integer(qFromBigEndian<qint16>(p)); return;
    case kInt4: sink_.Integer(qFromBigEndian<qint32>(p)); return;
    case kInt8: sink_.Integer(qFromBigEndian<qint64>(p)); return;
    case kText: case kVarchar: case kBpchar: case kName: sink_.Utf8(p, length); return;
    default: sink_.Value(PgBinaryValue(types_[i], p, length));
  }
}

void TPgCopyReader::Take(const char* data, int bytes) {
  if (trailerRead_ && bytes > 0) ThrowMalformed();
  // Mostly a piece holds whole rows: they are read where they lie, and only the part of a
  // row cut short is kept for the next piece.
  const char* p = data;
  qsizetype left = bytes;
  if (!pending_.isEmpty()) {
    // From here `p` points into pending_, which must stay unchanged until the loop has finished.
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
  // An empty pending_ means the rows were read from `data`, so the unread tail is copied;
  // otherwise the bytes already read are cut from the front. A first piece of 30 bytes with the
  // 19-byte header, an 8-byte row and the start of another leaves 3 bytes here.
  if (pending_.isEmpty()) pending_.append(p + read, left - read);
  else pending_.remove(0, read);
}

qsizetype TPgCopyReader::ReadOne(const char* p, qsizetype left) {
  if (!headerRead_) {
    if (left < kHeaderBytes) return 0;
    if (std::memcmp(p, kSignature, sizeof kSignature) != 0) ThrowMalformed();
    // The + 4 steps over the flags, which lie between the signature and this length.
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
  // The sink cannot take back a row it was given, so nothing is handed on before every length and
  // all bytes are known to be here. A row with a 4-byte integer and a Null measures 2 + (4 + 4) +
  // 4 = 14 bytes.
  for (int i = 0; i < fields; ++i) {
    if (left < offset + 4) return 0;
    const qint32 length = qFromBigEndian<qint32>(p + offset);
    offset += 4 + (length > 0 ? length : 0);
    if (left < offset) return 0;
  }
  offset = 2;
  int first = 0;
  if (keyFirst_) {
    // With keyFirst_, `types_` must hold at least the key's type, since the first field is read
    // without another check of the count.
    const qint32 length = qFromBigEndian<qint32>(p + offset);
    if (length < 0) ThrowMalformed();  // a key is never Null
    sink_.Row(PgBinaryValue(types_[0], p + offset + 4, length).toLongLong());
    offset += 4 + length;
    first = 1;
  } else {
    sink_.Row(++ordinal_);
  }
  for (int i = first; i < fields; ++i) {
    const qint32 length = qFromBigEndian<qint32>(p + offset);
    offset += 4;
    Hand(i, p + offset, length);
    // A Null has the length -1, which must not move the offset back.
    if (length > 0) offset += length;
  }
  return offset;
}

void TPgCopyReader::Finish() const {
  // To Take, a stream that broke off looks like one whose next piece is still to come; only the
  // trailer proves that all rows arrived.
  if (!trailerRead_) ThrowMalformed();
}
