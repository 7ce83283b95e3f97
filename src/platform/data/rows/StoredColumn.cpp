#include "StoredColumn.h"

#include "ByteText.h"
#include "RunInParallel.h"
#include "ValueEquality.h"
#include "Utf8Text.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kMaxBuffers = size_t(1) << 16;
// Buffers start small, for the short columns of small tables, and grow to this.
constexpr size_t kFirstBuffer = 4096, kLargestBuffer = size_t(1) << 20;
// So every offset and length within a buffer fits its bits of a slot.
static_assert(kLargestBuffer < (size_t(1) << TStoredColumn::kLengthBits) &&
              kLargestBuffer < (size_t(1) << TStoredColumn::kOffsetBits));

// The text being placed, reused from record to record on each thread.
std::vector<quint8>& Scratch() {
  thread_local std::vector<quint8> scratch;
  return scratch;
}
}  // namespace

void TStoredColumn::Reserve(size_t records) {
  kinds_.reserve(kinds_.size() + records);
  slots_.reserve(slots_.size() + records);
}

quint8* TStoredColumn::Room(bool appended, size_t size) {
  if (size > kLargestBuffer) return nullptr;
  if (buffers_.empty() || buffers_.back().used + size > buffers_.back().capacity) {
    if (buffers_.size() == kMaxBuffers) return nullptr;
    TBuffer buffer;
    buffer.capacity = std::max(size, std::min(kLargestBuffer, buffers_.empty() ? kFirstBuffer : 2 * buffers_.back().capacity));
    buffer.bytes = std::make_unique_for_overwrite<quint8[]>(buffer.capacity);
    buffer.firstRecord = Size();
    buffers_.push_back(std::move(buffer));
  }
  TBuffer& last = buffers_.back();
  if (!appended) last.inOrder = false;
  return last.bytes.get() + last.used;
}

quint64 TStoredColumn::Take(size_t length) {
  TBuffer& last = buffers_.back();
  const quint64 slot = (quint64(buffers_.size() - 1) << (kOffsetBits + kLengthBits)) | (quint64(last.used) << kLengthBits) | length;
  last.used += length;
  return slot;
}

bool TStoredColumn::Place(bool appended, const std::vector<quint8>& bytes, quint64& slot) {
  quint8* room = Room(appended, bytes.size());
  if (!room) return false;
  if (!bytes.empty()) std::memcpy(room, bytes.data(), bytes.size());
  slot = Take(bytes.size());
  return true;
}

void TStoredColumn::Store(bool appended, const QVariant& value, TKind& kind, quint64& slot) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      kind = TKind::Null;
      slot = 0;
      return;
    case QMetaType::QString: {
      const QString& text = *static_cast<const QString*>(value.constData());
      std::vector<quint8>& bytes = Scratch();
      bytes.clear();
      // A null text, which decoding would not give back, stays as it is.
      if (!text.isNull() && bytetext::Encode(text, bytes) && Place(appended, bytes, slot)) {
        kind = TKind::Bytes;
        return;
      }
      break;
    }
    default: break;
  }
  ++notBytes_;
  if (value.typeId() == QMetaType::LongLong) {
    kind = TKind::Integer;
    slot = quint64(value.toLongLong());
    return;
  }
  if (value.typeId() == QMetaType::QDateTime) {
    const QDateTime moment = value.toDateTime();
    if (moment.isValid() && moment.timeSpec() == Qt::UTC) {
      kind = TKind::DateTime;
      slot = quint64(moment.toMSecsSinceEpoch());
      return;
    }
  }
  kind = TKind::Other;
  slot = others_.size();
  others_.push_back(value);
}

void TStoredColumn::Append(const QVariant& value) {
  TKind kind;
  quint64 slot;
  Store(true, value, kind, slot);
  kinds_.push_back(kind);
  slots_.push_back(slot);
}

void TStoredColumn::AppendUtf8(const char* utf8, size_t size) {
  // Byte text takes a byte at most for each byte of UTF-8: it is written where it is held.
  quint8* room = Room(true, size);
  const std::optional<size_t> length = room ? bytetext::EncodeUtf8(utf8, size, room) : std::nullopt;
  if (!length) {
    Append(QVariant(Utf8Text(utf8, qsizetype(size))));
    return;
  }
  kinds_.push_back(TKind::Bytes);
  slots_.push_back(Take(*length));
}

void TStoredColumn::AppendInteger(qint64 value) {
  ++notBytes_;
  kinds_.push_back(TKind::Integer);
  slots_.push_back(quint64(value));
}

void TStoredColumn::AppendDateTime(qint64 msecsUtc) {
  ++notBytes_;
  kinds_.push_back(TKind::DateTime);
  slots_.push_back(quint64(msecsUtc));
}

void TStoredColumn::Set(int record, const QVariant& value) {
  const size_t r = size_t(record);
  if (kinds_[r] == TKind::Other) others_[size_t(slots_[r])] = QVariant();  // frees what it held
  Store(false, value, kinds_[r], slots_[r]);
}

QVariant TStoredColumn::Value(int record) const {
  const size_t r = size_t(record);
  const quint64 slot = slots_[r];
  switch (kinds_[r]) {
    case TKind::Null: return QVariant();
    case TKind::Integer: return QVariant(qlonglong(slot));
    case TKind::DateTime: return QVariant(QDateTime::fromMSecsSinceEpoch(qint64(slot), Qt::UTC));
    case TKind::Bytes: {
      const TSpan span = SpanOf(slot);
      return QVariant(bytetext::Decode(BytesOf(span), span.length));
    }
    case TKind::Other: return others_[size_t(slot)];
  }
  return QVariant();
}

void TStoredColumn::FoldedText(int record, QString& out) const {
  const size_t r = size_t(record);
  switch (kinds_[r]) {
    case TKind::Null: out.clear(); return;
    case TKind::Bytes: {
      const TSpan span = SpanOf(slots_[r]);
      bytetext::DecodeFolded(BytesOf(span), span.length, out);
      return;
    }
    default: out = StoredText(Value(record)).toCaseFolded();
  }
}

void TStoredColumn::MarkInOrder(size_t index, const bytetext::TFoldedSearch& search, std::vector<quint8>& marks) const {
  const TBuffer& buffer = buffers_[index];
  // The records of this buffer's text, in the order their text lies in it, against the
  // places found, in the same order.
  const int end = index + 1 < buffers_.size() ? buffers_[index + 1].firstRecord : Size();
  int record = buffer.firstRecord;
  search.Scan(buffer.bytes.get(), buffer.used, 0, [&](size_t at) {
    for (; record < end; ++record) {
      if (kinds_[size_t(record)] != TKind::Bytes) continue;
      const TSpan span = SpanOf(slots_[size_t(record)]);
      if (span.buffer != index || span.End() <= at) continue;  // set anew elsewhere, or before
      // A place before the record's text is in the unused text of a record set anew.
      if (at < span.offset) return span.offset;
      // One that runs past its end spans two records' text and is in neither.
      if (at + search.Size() > span.End()) return at + 1;
      marks[size_t(record)] = 1;
      return span.End();
    }
    return buffer.used;
  });
}

void TStoredColumn::MarkOneByOne(QStringView foldedRun, const bytetext::TFoldedSearch& search,
                                 std::vector<quint8>& marks) const {
  QString folded;
  for (int r = 0; r < Size(); ++r) {
    switch (kinds_[size_t(r)]) {
      case TKind::Null: break;
      case TKind::Bytes: {
        const TSpan span = SpanOf(slots_[size_t(r)]);
        if (!buffers_[span.buffer].inOrder && search.Next(BytesOf(span), span.length, 0) < span.length) marks[size_t(r)] = 1;
        break;
      }
      default:
        FoldedText(r, folded);
        if (folded.contains(foldedRun)) marks[size_t(r)] = 1;
    }
  }
}

void TStoredColumn::MarkContaining(QStringView foldedRun, std::vector<quint8>& marks, size_t threads) const {
  const bytetext::TFoldedSearch search(foldedRun);
  const bool disordered = std::any_of(buffers_.begin(), buffers_.end(), [](const TBuffer& b) { return !b.inOrder; });
  if (notBytes_ > 0 || disordered) MarkOneByOne(foldedRun, search, marks);
  if (!search.Possible()) return;
  // The buffers are searched on every core at once: the records of one are those of no other.
  // A thread is worth waking for some megabytes of text only.
  constexpr size_t kLeastBytesPerThread = size_t(2) << 20;
  size_t bytes = 0;
  for (const TBuffer& buffer : buffers_) bytes += buffer.used;
  RunInParallel(
      buffers_.size(),
      [&](size_t b) {
        if (buffers_[b].inOrder) MarkInOrder(b, search, marks);
      },
      std::min(threads, 1 + bytes / kLeastBytesPerThread));
}
