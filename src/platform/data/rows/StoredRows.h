#pragma once

#include "SortOrder.h"
#include "CellSink.h"
#include "StoredColumn.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <unordered_map>
#include <utility>
#include <vector>

// The rows of one table as a data set holds them: every record's values exactly as the
// store returned them (column by column, compactly: TStoredColumn), its row identity and
// its deleted mark, and what is derived from the values and kept current beside them: the
// sort keys and the index of the key columns looked up.
// A data set reads a whole new value of this type aside and swaps it in, so a read that
// fails leaves the rows it shows untouched. Records are only ever appended: a deleted one
// keeps its index, so record indexes held elsewhere stay valid. Moved, never copied.
class TStoredRows {
 public:
  // Empty rows of `columnCount` columns.
  explicit TStoredRows(int columnCount = 0) : columns_(size_t(columnCount)) {}
  TStoredRows(TStoredRows&&) = default;
  TStoredRows& operator=(TStoredRows&&) = default;
  TStoredRows(const TStoredRows&) = delete;
  TStoredRows& operator=(const TStoredRows&) = delete;

  // The number of records, deleted ones included.
  int Count() const { return int(rowIds_.size()); }
  // Makes room for `records` records.
  void Reserve(qint64 records);
  // Appends a record with identity `rowId` and `values`; returns its index.
  int Append(qint64 rowId, const QVector<QVariant>& values);

  // The value of `column` in `record`, as stored.
  QVariant Value(int record, int column) const { return columns_[size_t(column)].Value(record); }
  // Every value of `record`, in column order.
  QVector<QVariant> Values(int record) const;
  // Replaces every value of `record`, keeping the sort keys and lookup index current.
  void SetValues(int record, const QVector<QVariant>& values);
  // The store's identity of `record`.
  qint64 RowId(int record) const { return rowIds_[size_t(record)]; }
  // True once `record` was deleted.
  bool Deleted(int record) const { return deleted_[size_t(record)] != 0; }
  // Marks `record` deleted; it is left out of every order and lookup from now on.
  void MarkDeleted(int record);
  // Every record's value of `column` (the filter reads a column's text this way).
  const TStoredColumn& Column(int column) const { return columns_[size_t(column)]; }

  // Sets the sort terms.
  void SetSortTerms(TSortColumns terms) { sortOrder_.SetTerms(std::move(terms)); }
  // The sort terms set.
  const TSortColumns& SortTerms() const { return sortOrder_.Terms(); }
  // True when sort terms are set; without them the order is table order.
  bool Sorted() const { return !sortOrder_.IsEmpty(); }
  // The first sort term's column, or -1.
  int FirstSortColumn() const { return sortOrder_.FirstColumn(); }
  // The records not deleted, in sort order; given `firstTermRuns`, sets it as TSortOrder::Sort does.
  std::vector<int> LiveInOrder(std::optional<TKeyRuns>* firstTermRuns = nullptr);
  // As TSortOrder::SortFromOpposite, for `order`, which holds every live record.
  bool SortFromOpposite(std::vector<int>& order, std::vector<quint8>& runStarts);
  // Inserts `record` into `order` (live records sorted by the terms) at its sorted place.
  void InsertInOrder(std::vector<int>& order, int record);
  // The run of `order` whose first sort term's value equals `value`, as [first, last) positions.
  std::pair<size_t, size_t> EqualRangeFirst(const std::vector<int>& order, const QVariant& value) const {
    return sortOrder_.EqualRangeFirst(order, value);
  }
  // As TSortOrder::FirstOrdinal and FirstOrdinalOf: the first sort term as one integer per
  // record, when its column holds no text.
  std::optional<qint64> FirstOrdinal(int record) const { return sortOrder_.FirstOrdinal(record); }
  std::optional<qint64> FirstOrdinalOf(const QVariant& value) const { return sortOrder_.FirstOrdinalOf(value); }

  // Frees the sort keys and lookup indexes, for a read that needs the memory more. The
  // indexes come back when next needed; the sort keys, which the order's searches need,
  // with RebuildSortKeys.
  void DropDerived();
  // Computes the sort keys of every record again, after DropDerived.
  void RebuildSortKeys() { sortOrder_.PrepareFullSort(Count(), columns_); }
  // The first live record, in table order, whose `column` holds `key`; -1 for none, and
  // for a Null key or a blob (which equals no key).
  int Find(int column, const QVariant& key) const;

 private:
  friend class TStoredRowsFiller;
  // Appends a record with identity `rowId` whose values are appended next, one to each
  // column in order.
  void AppendRowId(qint64 rowId);

  std::vector<TStoredColumn> columns_;
  std::vector<qint64> rowIds_;
  std::vector<char> deleted_;
  TSortOrder sortOrder_;
  mutable std::unordered_map<int, std::unordered_map<QString, int>> lookups_;  // column -> key -> record
};

// Appends to rows the rows a store reads (TStoreConnection::ReadCells), cell by cell.
class TStoredRowsFiller final : public TCellSink {
 public:
  // `rows` outlives the filler.
  explicit TStoredRowsFiller(TStoredRows& rows) : rows_(rows) {}
  void Row(qint64 rowId) override {
    rows_.AppendRowId(rowId);
    column_ = 0;
  }
  void Value(const QVariant& value) override { rows_.columns_[column_++].Append(value); }
  void Utf8(const char* utf8, qsizetype size) override { rows_.columns_[column_++].AppendUtf8(utf8, size_t(size)); }
  void Integer(qint64 value) override { rows_.columns_[column_++].AppendInteger(value); }
  void DateTime(qint64 msecsUtc) override { rows_.columns_[column_++].AppendDateTime(msecsUtc); }

 private:
  TStoredRows& rows_;
  size_t column_ = 0;
};
