#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <memory>
#include <vector>

namespace bytetext {
class TFoldedSearch;
}

// The values of one column, one per record, as the store returned them, held compactly: a
// kind and eight bytes per record, and text as byte text (ByteText) in buffers of its own,
// one record's after the other in the order they were appended. Only text with other
// characters, and values of other kinds (fractions, blobs, dates not held in UTC),
// are kept as Qt values. Every read gives back the value exactly as it was appended.
class TStoredColumn {
 public:
  // A slot of byte text holds the buffer in its top 16 bits, the offset in the next 24 and
  // the length in the low 24.
  static constexpr int kLengthBits = 24, kOffsetBits = 24;

  TStoredColumn() = default;
  TStoredColumn(TStoredColumn&&) = default;
  TStoredColumn& operator=(TStoredColumn&&) = default;
  TStoredColumn(const TStoredColumn&) = delete;
  TStoredColumn& operator=(const TStoredColumn&) = delete;

  // The number of records.
  int Size() const { return int(kinds_.size()); }
  // Makes room for `records` more records.
  void Reserve(size_t records);
  // Appends `value` as the next record's.
  void Append(const QVariant& value);
  // Appends the text of `size` bytes of UTF-8 at `utf8`, as Utf8Text reads it, as
  // the next record's value, without a Qt value of its own when it is byte text.
  void AppendUtf8(const char* utf8, size_t size);
  // Appends a qlonglong as the next record's value.
  void AppendInteger(qint64 value);
  // Appends a QDateTime in UTC, `msecsUtc` milliseconds since the epoch, as the next record's value.
  void AppendDateTime(qint64 msecsUtc);
  // Replaces the value of `record`; text set anew goes after all the text held, and the
  // old text stays unused.
  void Set(int record, const QVariant& value);
  // The value of `record` as appended or set.
  QVariant Value(int record) const;
  // When `record` holds byte text (ByteText), its first byte, `size` set to their number;
  // nullptr when it holds a value of another kind.
  const quint8* ByteText(int record, size_t& size) const {
    if (kinds_[size_t(record)] != TKind::Bytes) return nullptr;
    const TSpan span = SpanOf(slots_[size_t(record)]);
    size = span.length;
    return BytesOf(span);
  }
  // When `record` holds a qlonglong, sets `value` to it and returns true.
  bool Integer(int record, qint64& value) const {
    if (kinds_[size_t(record)] != TKind::Integer) return false;
    value = qint64(slots_[size_t(record)]);
    return true;
  }
  // True when `record` holds Null.
  bool IsNull(int record) const { return kinds_[size_t(record)] == TKind::Null; }
  // Writes over `out` the value of `record` as text, case-folded as QString::toCaseFolded()
  // folds it: a value that is not text by its stored text (StoredText), Null as empty text.
  void FoldedText(int record, QString& out) const;
  // Sets marks[r] to 1 for every record r whose FoldedText holds `foldedRun` (not empty); Null
  // holds nothing. `marks` has an entry per record. A buffer that holds only appended text
  // is searched in one pass, as one text, the buffers shared among up to `threads` threads.
  void MarkContaining(QStringView foldedRun, std::vector<quint8>& marks, size_t threads = size_t(-1)) const;

 private:
  enum class TKind : quint8 {
    Null,
    Integer,   // slot: the qlonglong
    DateTime,  // slot: milliseconds since the epoch of a UTC date and time
    Bytes,     // slot: the buffer, the offset in it and the length of the byte text
    Other,     // slot: the index in others_
  };
  // Where byte text lies.
  struct TSpan {
    size_t buffer = 0, offset = 0, length = 0;
    size_t End() const { return offset + length; }
  };
  static TSpan SpanOf(quint64 slot) {
    return {size_t(slot >> (kOffsetBits + kLengthBits)), size_t(slot >> kLengthBits) & ((size_t(1) << kOffsetBits) - 1),
            size_t(slot) & ((size_t(1) << kLengthBits) - 1)};
  }

  const quint8* BytesOf(const TSpan& span) const { return buffers_[span.buffer].bytes.get() + span.offset; }
  // One buffer of byte text.
  struct TBuffer {
    std::unique_ptr<quint8[]> bytes;
    size_t capacity = 0, used = 0;
    int firstRecord = 0;   // the first record that could be appended with its text here
    bool inOrder = true;   // only appended text: the records' text one after the other
  };
  // Stores `value` as a kind and a slot; `appended` when it is a new record's.
  void Store(bool appended, const QVariant& value, TKind& kind, quint64& slot);
  // Room for `size` bytes after the text held, in a new buffer when the last has too little;
  // nullptr when text so long has no place. `appended` when it is a new record's.
  quint8* Room(bool appended, size_t size);
  // Holds the `length` bytes written at the last Room as text; their slot.
  quint64 Take(size_t length);
  // Copies byte text after the text held; false when it is too long for a buffer.
  bool Place(bool appended, const std::vector<quint8>& bytes, quint64& slot);
  // Marks the records whose text lies in buffer `index`, which holds only appended text;
  // it sets the marks of those records only, so other buffers can be searched at once.
  void MarkInOrder(size_t index, const bytetext::TFoldedSearch& search, std::vector<quint8>& marks) const;
  // Marks the records whose values MarkInOrder does not see.
  void MarkOneByOne(QStringView foldedRun, const bytetext::TFoldedSearch& search, std::vector<quint8>& marks) const;

  std::vector<TKind> kinds_;
  std::vector<quint64> slots_;
  std::vector<TBuffer> buffers_;
  std::vector<QVariant> others_;
  size_t notBytes_ = 0;  // records held as neither byte text nor Null (at most)
};
