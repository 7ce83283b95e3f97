/*
 * Keeps a table's columns, row identities and deleted marks in step, and with them two things
 * computed from the values: the sort keys and a lookup index per column. Records are appended at
 * the end and a deletion only sets a mark, so a record index stays good. Changes to the rows
 * discard the lookup indexes, which Find builds again on demand, while the sort keys are brought
 * up to date before an order is sorted or added to.
 */
#include "StoredRows.h"

#include <algorithm>

namespace {
// A blob equals no key value: the store compares it with no number or text.
bool IsBlob(const QVariant& value) { return value.typeId() == QMetaType::QByteArray; }
}  // namespace

void TStoredRows::Reserve(qint64 records) {
  for (TStoredColumn& column : columns_) column.Reserve(size_t(records));
  rowIds_.reserve(size_t(records));
  deleted_.reserve(size_t(records));
}

// `values` needs an entry for each column.
int TStoredRows::Append(qint64 rowId, const QVector<QVariant>& values) {
  for (size_t c = 0; c < columns_.size(); ++c) columns_[c].Append(values[qsizetype(c)]);
  AppendRowId(rowId);
  return Count() - 1;
}

void TStoredRows::AppendRowId(qint64 rowId) {
  rowIds_.push_back(rowId);
  deleted_.push_back(0);
  // Sort keys are extended when next needed; an index would miss the record.
  if (!lookups_.empty()) lookups_.clear();
}

QVector<QVariant> TStoredRows::Values(int record) const {
  QVector<QVariant> values;
  values.reserve(qsizetype(columns_.size()));
  for (const TStoredColumn& column : columns_) values.append(column.Value(record));
  return values;
}

void TStoredRows::SetValues(int record, const QVector<QVariant>& values) {
  for (size_t c = 0; c < columns_.size(); ++c) columns_[c].Set(record, values[qsizetype(c)]);
  // The columns must hold the new values by now, since the record's key is computed from them.
  sortOrder_.UpdateRecord(record, columns_);
  lookups_.clear();
}

void TStoredRows::MarkDeleted(int record) {
  deleted_[size_t(record)] = 1;
  // The index keeps one record per key: if records 2 and 5 both hold "A" it has only 2, so
  // deleting 2 needs a new index for 5 to be found.
  lookups_.clear();
}

void TStoredRows::DropDerived() {
  sortOrder_.Reset();
  lookups_.clear();
}

std::vector<int> TStoredRows::LiveInOrder(std::optional<TKeyRuns>* firstTermRuns) {
  std::vector<int> order;
  order.reserve(rowIds_.size());
  for (int r = 0; r < Count(); ++r)
    if (!Deleted(r)) order.push_back(r);
  // Without sort terms the ascending indexes are the order already, and `firstTermRuns` is left
  // untouched.
  if (!Sorted()) return order;
  sortOrder_.PrepareFullSort(Count(), columns_);
  sortOrder_.Sort(order, firstTermRuns);
  return order;
}

bool TStoredRows::SortFromOpposite(std::vector<int>& order, std::vector<quint8>& runStarts) {
  if (!Sorted()) return false;
  sortOrder_.PrepareFullSort(Count(), columns_);
  return sortOrder_.SortFromOpposite(order, runStarts);
}

void TStoredRows::InsertInOrder(std::vector<int>& order, int record) {
  // Appending computes no key, so a new record may still lack the one Less compares.
  sortOrder_.EnsureKeys(Count(), columns_);
  order.insert(std::lower_bound(order.begin(), order.end(), record, [this](int a, int b) { return sortOrder_.Less(a, b); }),
               record);
}

int TStoredRows::Find(int column, const QVariant& key) const {
  if (!key.isValid() || IsBlob(key)) return -1;
  auto [index, absent] = lookups_.try_emplace(column);
  if (absent) {
    for (int r = 0; r < Count(); ++r) {
      const QVariant v = Value(r, column);
      // emplace keeps the entry already there, so the lowest live record wins among duplicates.
      // Keys match as text: the integer 5 finds the text "5".
      if (!Deleted(r) && v.isValid() && !IsBlob(v)) index->second.emplace(v.toString(), r);
    }
  }
  const auto found = index->second.find(key.toString());
  return found == index->second.end() ? -1 : found->second;
}
