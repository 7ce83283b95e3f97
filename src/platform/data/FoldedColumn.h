#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <utility>
#include <vector>

// The case-folded text of one column, one entry per record, kept in one buffer: folding
// and matching walk memory in order, and a record costs no heap block of its own. Text
// is folded as QString::toCaseFolded() folds it; any other value folds as its stored text
// (StoredText), Null to empty text.
class TFoldedColumn {
 public:
  // The number of records folded.
  int Size() const { return int(spans_.size()); }
  // Forgets every record's text, keeping the buffers for the next records folded.
  void Clear() {
    chars_.clear();
    spans_.clear();
  }
  // Makes room for `records` more records of `characters` characters in all.
  void Reserve(size_t records, size_t characters);
  // Folds `value` as the next record's text.
  void Append(const QVariant& value);
  // Folds `value` anew as the text of `record` (its old text stays unused in the buffer).
  void Set(int record, const QVariant& value);
  // The folded text of `record`.
  QStringView At(int record) const {
    const auto [start, length] = spans_[size_t(record)];
    return QStringView(chars_.data() + start, qsizetype(length));
  }

 private:
  std::pair<quint32, quint32> Fold(const QVariant& value);
  std::pair<quint32, quint32> Fold(const QString& text);

  std::vector<char16_t> chars_;
  std::vector<std::pair<quint32, quint32>> spans_;  // start and length in chars_
};
