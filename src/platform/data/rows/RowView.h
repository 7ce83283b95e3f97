#pragma once

#include "FilterExpression.h"
#include "KeyRuns.h"
#include "StoredRows.h"

#include <QVariant>
#include <optional>
#include <vector>

// A filter resolved to the stored columns it reads.
struct TRowFilter {
  TFilterExpression expression;
  std::vector<int> columns;  // the stored column of each field the expression names, in its order
};

// The live records of some rows in their sort order, with where each value of the first
// sort term runs in it when that term is a number and the runs were asked for.
struct TSortedRecords {
  std::vector<int> order;
  std::optional<TKeyRuns> firstTermRuns;
};

// Sorts the live records of `rows` by their sort terms (table order without), making the
// first term's runs when `withRuns`: for rows read aside before they are taken.
TSortedRecords SortRecords(TStoredRows& rows, bool withRuns);

// Which of some rows a data set shows, and in what order. The order holds every live
// record sorted by the rows' sort terms; the rows shown are those of the order that pass
// the filter and, when following a master, hold the master's key in the master column.
// When the first sort term is the master column, the master's rows are one run of the
// order, found through the runs of the first term; the view drops those runs itself
// whenever the order changes. The rows shown are made again by Rebuild; between two, only
// Remove takes a record out of them.
class TRowView {
 public:
  // `rows` outlives the view; the view reads their values and sort keys.
  explicit TRowView(TStoredRows& rows) : rows_(rows) {}
  TRowView(const TRowView&) = delete;
  TRowView& operator=(const TRowView&) = delete;

  // --- The order. ---
  // Sorts every live record again by the rows' sort terms; when they are the terms the
  // order was sorted by with every direction turned, by turning the order round.
  void Sort();
  // Takes an order of the rows' live records sorted aside (SortRecords); the rows shown
  // are emptied until the next Rebuild.
  void TakeOrder(TSortedRecords sorted);
  // Puts `record`, new or with changed values, at its sorted place. In table order a
  // record the order holds keeps its place, and a new one goes before `before` (a record
  // of the order), or last when `before` is -1.
  void Place(int record, int before = -1);
  // Takes `record` out of the order and the rows shown (it was deleted).
  void Remove(int record);
  // Every live record, in order.
  const std::vector<int>& Order() const { return order_; }

  // --- What restricts the rows shown; each takes effect at the next Rebuild. ---
  // Shows only the records `filter` passes; none (nullopt) shows all.
  void SetFilter(std::optional<TRowFilter> filter) { filter_ = std::move(filter); }
  // Follows a master on stored column `column`; -1 follows none.
  void FollowMaster(int column) { masterColumn_ = column; }
  bool FollowsMaster() const { return masterColumn_ >= 0; }
  // The master's key the rows shown hold in the master column; a Null or unset key shows
  // no row.
  void SetMasterKey(const QVariant& key) { masterKey_ = key; }
  const QVariant& MasterKey() const { return masterKey_; }

  // --- The rows shown. ---
  // Makes the rows shown again from the order, the filter and the master's key.
  void Rebuild();
  int Count() const { return int(shown_.size()); }
  bool Empty() const { return shown_.empty(); }
  // The record shown at `pos` (from 0, within Count).
  int RecordAt(int pos) const { return shown_[size_t(pos)]; }
  // The position among the rows shown of `record`, or -1 when it is not shown.
  int PositionOf(int record) const;

 private:
  // The positions [first, last) of the order whose first-term value is the master's key.
  std::pair<size_t, size_t> MasterRange();
  // Whether each record passes the filter (1) or not (0), worked out in record order.
  std::vector<quint8> PassingInRecordOrder() const;
  // True when the rows' sort terms are those of the order with every direction turned.
  bool TermsTurned() const;
  // The records of [first, last) whose entry of `passes` is set, in order, shares of them
  // gathered at once.
  static std::vector<int> Kept(std::vector<int>::const_iterator first, std::vector<int>::const_iterator last,
                               const std::vector<quint8>& passes);

  TStoredRows& rows_;
  std::vector<int> order_;
  TSortColumns sortedBy_;  // the rows' sort terms when order_ was sorted
  // 1 where a run of equal keys starts in order_, once an order was turned round, so the
  // next turn reads no key; dropped whenever order_ changes otherwise.
  std::vector<quint8> runStarts_;
  // Made by the sort of a detail's rows, or else when the first master key is sought, so
  // that following the master is one look-up; dropped whenever order_ changes.
  std::optional<TKeyRuns> firstTermRuns_;
  std::optional<TRowFilter> filter_;
  int masterColumn_ = -1;
  QVariant masterKey_;
  std::vector<int> shown_;
};
