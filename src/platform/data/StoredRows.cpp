/*
 * Keeps a data set's records in memory as one flat run of values, with row ids and deletion marks
 * in parallel arrays. A record is its position in those arrays and keeps that number, because
 * deletion only marks it. Sort keys, folded texts and key lookups are derived from the values: the
 * first two are extended or updated in place, while lookups are dropped on a change and rebuilt by
 * Find.
 */
#include "StoredRows.h"

#include <algorithm>

namespace {
// A blob equals no key value: the store compares it with no number or text.
bool IsBlob(const QVariant& value) { return value.typeId() == QMetaType::QByteArray; }
}  // namespace

void TStoredRows::Reserve(qint64 records) {
  values_.reserve(size_t(records) * columnCount_);
  rowIds_.reserve(size_t(records));
  deleted_.reserve(size_t(records));
}

// `values` must hold exactly one value per column, or every later record would be read at the
// wrong offset.
int TStoredRows::Append(qint64 rowId, QVector<QVariant>& values) {
  // Moved, not copied: the caller's row buffer is left to be overwritten.
  for (QVariant& v : values) values_.push_back(std::move(v));
  rowIds_.push_back(rowId);
  deleted_.push_back(0);
  // Sort keys and folded text are extended when next needed; an index would miss the record.
  if (!lookups_.empty()) lookups_.clear();
  return Count() - 1;
}

// With 3 columns, record 2 starts at 2 * 3 = 6 and takes values 6 to 8.
QVector<QVariant> TStoredRows::Values(int record) const {
  const auto first = values_.begin() + ptrdiff_t(size_t(record) * columnCount_);
  return QVector<QVariant>(first, first + ptrdiff_t(columnCount_));
}

void TStoredRows::SetValues(int record, const QVector<QVariant>& values) {
  std::copy(values.begin(), values.end(), values_.begin() + ptrdiff_t(size_t(record) * columnCount_));
  // Runs after the copy, since the reader fetches the new values from the flat array.
  sortOrder_.UpdateRecord(record, ValueReader());
  for (auto& [column, texts] : folded_)
    if (record < texts.Size()) texts.Set(record, Value(record, column));
  lookups_.clear();
}

void TStoredRows::MarkDeleted(int record) {
  deleted_[size_t(record)] = 1;
  lookups_.clear();
}

void TStoredRows::DropDerived() {
  sortOrder_.Reset();
  lookups_.clear();
}

// Takes over the previous object's folded columns and clears their texts, so Folded fills them
// again from record 0.
void TStoredRows::ReuseFoldBuffers(TStoredRows& previous) {
  folded_ = std::move(previous.folded_);
  previous.folded_.clear();
  for (auto& [column, texts] : folded_) texts.Clear();
}

TSortOrder::ValueOf TStoredRows::ValueReader() const {
  return [this](int record, int column) -> const QVariant& { return Value(record, column); };
}

void TStoredRows::SetSortTerms(std::vector<std::pair<int, bool>> terms) {
  // Copied before the move on the next line empties `terms`.
  sortTerms_ = terms;
  sortOrder_.SetTerms(std::move(terms));
}

// Collects the live records in ascending number, which is already table order, and sorts only when
// there are terms.
std::vector<int> TStoredRows::LiveInOrder() {
  std::vector<int> order;
  order.reserve(rowIds_.size());
  for (int r = 0; r < Count(); ++r)
    if (!Deleted(r)) order.push_back(r);
  if (!Sorted()) return order;
  sortOrder_.PrepareFullSort(Count(), ValueReader());
  sortOrder_.Sort(order);
  return order;
}

// `order` must already be sorted. The keys are extended first because Less reads the new record's
// key by its number.
void TStoredRows::InsertInOrder(std::vector<int>& order, int record) {
  sortOrder_.EnsureKeys(Count(), ValueReader());
  order.insert(std::lower_bound(order.begin(), order.end(), record, [this](int a, int b) { return sortOrder_.Less(a, b); }),
               record);
}

// Only records not yet folded are added. A first pass adds up the room to reserve, text by its
// length and other values at a flat 32 characters, so that a long column does not grow step by
// step.
const TFoldedColumn& TStoredRows::Folded(int column) const {
  TFoldedColumn& texts = folded_[column];
  size_t characters = 0;
  for (int r = texts.Size(); r < Count(); ++r) {
    const QVariant& v = Value(r, column);
    characters += v.typeId() == QMetaType::QString ? size_t(v.toString().size()) : 32;
  }
  texts.Reserve(size_t(Count() - texts.Size()), characters);
  for (int r = texts.Size(); r < Count(); ++r) texts.Append(Value(r, column));
  return texts;
}

// The column's index is built on the first search and kept until a change clears it. Keys are
// compared as text, so the integer 5 finds a stored "5". Null and blobs are left out on both sides
// and give -1.
int TStoredRows::Find(int column, const QVariant& key) const {
  if (!key.isValid() || IsBlob(key)) return -1;
  auto [index, absent] = lookups_.try_emplace(column);
  if (absent) {
    for (int r = 0; r < Count(); ++r) {
      const QVariant& v = Value(r, column);
      if (!Deleted(r) && v.isValid() && !IsBlob(v)) index->second.emplace(v.toString(), r);
    }
  }
  const auto found = index->second.find(key.toString());
  return found == index->second.end() ? -1 : found->second;
}
