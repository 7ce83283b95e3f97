/*
 * Keeps the live records sorted in order_ and derives shown_ from them by the master's key and the
 * filter. Sort and TakeOrder renew the order and empty shown_, while Place and Remove change
 * single records. Rebuild narrows the order to the master's run where it can, filters what is left
 * and fills shown_, so a new order, placed record, filter or master key shows only after it.
 * runStarts_ and firstTermRuns_ describe positions in order_ and are dropped or remade whenever it
 * changes.
 */
#include "RowView.h"

#include "RunInParallel.h"
#include "ValueEquality.h"

#include <algorithm>
#include <iterator>

namespace {

// The filter's view of one stored record: the record's values and their folded texts,
// folded when asked into a buffer per field.
class RecordView : public TFilterRecord {
 public:
  RecordView(const TStoredRows& rows, std::vector<int> columns)
      : rows_(rows), columns_(std::move(columns)), folded_(columns_.size()) {}
  void SetRecord(int record) { record_ = record; }
  QVariant Value(int ref) const override { return rows_.Value(record_, columns_[size_t(ref)]); }
  // The result points into the field's own buffer, so it holds until the same field is asked for
  // again; texts of two different fields can be compared side by side.
  QStringView Folded(int ref) const override {
    QString& text = folded_[size_t(ref)];
    rows_.Column(columns_[size_t(ref)]).FoldedText(record_, text);
    return text;
  }

 private:
  const TStoredRows& rows_;
  std::vector<int> columns_;
  mutable std::vector<QString> folded_;
  int record_ = 0;
};

}  // namespace

TSortedRecords SortRecords(TStoredRows& rows, bool withRuns) {
  TSortedRecords sorted;
  sorted.order = rows.LiveInOrder(withRuns ? &sorted.firstTermRuns : nullptr);
  return sorted;
}

bool TRowView::TermsTurned() const {
  const TSortColumns& terms = rows_.SortTerms();
  if (terms.empty() || terms.size() != sortedBy_.size()) return false;
  // Every term has to turn: from A ascending, B descending, the terms A descending, B ascending
  // qualify, but A descending, B descending do not, as B kept its direction.
  for (size_t i = 0; i < terms.size(); ++i)
    if (terms[i].column != sortedBy_[i].column || terms[i].descending == sortedBy_[i].descending) return false;
  return true;
}

void TRowView::Sort() {
  // The sizes match only while the runs of an earlier turn are still held. Reversing each run and
  // then the whole keeps ties in table order: records 1, 4, 2 with keys 5, 5, 3 become 4, 1, 2 and
  // then 2, 1, 4.
  if (TermsTurned() && runStarts_.size() == order_.size()) {
    TurnRunsRound(order_, runStarts_);
    sortedBy_ = rows_.SortTerms();
    firstTermRuns_.reset();
    shown_.clear();
    return;
  }
  if (TermsTurned() && rows_.SortFromOpposite(order_, runStarts_)) {
    sortedBy_ = rows_.SortTerms();
    firstTermRuns_.reset();
    shown_.clear();
    return;
  }
  TakeOrder(SortRecords(rows_, FollowsMaster()));
}

void TRowView::TakeOrder(TSortedRecords sorted) {
  order_ = std::move(sorted.order);
  sortedBy_ = rows_.SortTerms();
  runStarts_.clear();
  firstTermRuns_ = std::move(sorted.firstTermRuns);
  shown_.clear();
}

void TRowView::Place(int record, int before) {
  const auto held = std::find(order_.begin(), order_.end(), record);
  // Table order: a changed row keeps its place, a new one stays where it was inserted.
  if (!rows_.Sorted() && held != order_.end()) return;
  firstTermRuns_.reset();
  runStarts_.clear();
  if (held != order_.end()) order_.erase(held);
  if (!rows_.Sorted()) {
    // A `before` that the order does not hold also puts the record last, since the search then
    // returns the end.
    order_.insert(before < 0 ? order_.end() : std::find(order_.begin(), order_.end(), before), record);
    return;
  }
  rows_.InsertInOrder(order_, record);
}

void TRowView::Remove(int record) {
  firstTermRuns_.reset();
  runStarts_.clear();
  order_.erase(std::remove(order_.begin(), order_.end(), record), order_.end());
  shown_.erase(std::remove(shown_.begin(), shown_.end(), record), shown_.end());
}

int TRowView::PositionOf(int record) const {
  const auto found = std::find(shown_.begin(), shown_.end(), record);
  return found == shown_.end() ? -1 : int(found - shown_.begin());
}

std::pair<size_t, size_t> TRowView::MasterRange() {
  const std::optional<qint64> key = rows_.FirstOrdinalOf(masterKey_);
  if (!key) return rows_.EqualRangeFirst(order_, masterKey_);
  // The key having an ordinal means the first term's column holds no text, which is what lets
  // FirstOrdinal be dereferenced here. The ordinals are not inverted for a descending term, so the
  // key is looked up as it is.
  if (!firstTermRuns_) firstTermRuns_.emplace(order_.size(), [this](size_t at) { return *rows_.FirstOrdinal(order_[at]); });
  return firstTermRuns_->Find(*key);
}

std::vector<quint8> TRowView::PassingInRecordOrder() const {
  std::vector<quint8> passes(size_t(rows_.Count()), 0);
  // A filter that asks only whether a field holds a run of text reads the column's text in one pass.
  if (const auto run = filter_->expression.ContainedRun()) {
    rows_.Column(filter_->columns[size_t(run->field)]).MarkContaining(run->folded, passes);
    return passes;
  }
  RecordView record(rows_, filter_->columns);
  for (int r = 0; r < rows_.Count(); ++r) {
    if (rows_.Deleted(r)) continue;
    record.SetRecord(r);
    passes[size_t(r)] = filter_->expression.Matches(record) ? 1 : 0;
  }
  return passes;
}

std::vector<int> TRowView::Kept(std::vector<int>::const_iterator first, std::vector<int>::const_iterator last,
                                const std::vector<quint8>& passes) {
  constexpr size_t kShare = 131072;
  const size_t n = size_t(last - first), shares = (n + kShare - 1) / kShare;
  std::vector<std::vector<int>> kept(shares);
  // Each share fills a vector of its own, so the threads need no lock, and joining them by share
  // number keeps the sort order. 300000 records make three shares, the last of 37856.
  RunInParallel(shares, [&](size_t share) {
    const auto from = first + ptrdiff_t(share * kShare), to = first + ptrdiff_t(std::min(n, (share + 1) * kShare));
    std::copy_if(from, to, std::back_inserter(kept[share]), [&passes](int record) { return passes[size_t(record)]; });
  });
  size_t total = 0;
  for (const std::vector<int>& share : kept) total += share.size();
  std::vector<int> all;
  all.reserve(total);
  for (const std::vector<int>& share : kept) all.insert(all.end(), share.begin(), share.end());
  return all;
}

void TRowView::Rebuild() {
  shown_.clear();
  auto first = order_.begin(), last = order_.end();
  bool scan = false;
  if (FollowsMaster()) {
    if (!masterKey_.isValid()) {
      last = first;
    } else if (rows_.FirstSortColumn() == masterColumn_) {
      const auto [lo, hi] = MasterRange();
      first = order_.begin() + ptrdiff_t(lo);
      last = order_.begin() + ptrdiff_t(hi);
    } else {
      // The master's rows lie scattered through this order, so the loop below compares the master
      // column of each record.
      scan = true;
    }
  }
  const bool filtering = filter_ && !filter_->expression.FieldNames().isEmpty();
  // Over most of the records, the filter runs in record order, the order in which their
  // values lie in memory; the sort order would visit them at random.
  const bool inRecordOrder = filtering && size_t(last - first) * 4 >= size_t(rows_.Count());
  if (!scan && !filtering) {
    shown_.assign(first, last);
    return;
  }
  // A byte per record, so that reading it in sort order stays in the cache, and threads
  // that set it apart set bytes of their own.
  const std::vector<quint8> passes = inRecordOrder ? PassingInRecordOrder() : std::vector<quint8>();
  // With 1000 stored records, a range of 250 is filtered in record order and one of 249 record by
  // record in the loop below. A scan goes to the loop either way, as `passes` says nothing of the
  // master's key.
  if (!scan && inRecordOrder) {
    shown_ = Kept(first, last, passes);
    return;
  }
  RecordView record(rows_, filtering ? filter_->columns : std::vector<int>());
  for (auto it = first; it != last; ++it) {
    if (scan && !SameValue(rows_.Value(*it, masterColumn_), masterKey_)) continue;
    if (inRecordOrder) {
      if (!passes[size_t(*it)]) continue;
    } else if (filtering) {
      record.SetRecord(*it);
      if (!filter_->expression.Matches(record)) continue;
    }
    shown_.push_back(*it);
  }
}
