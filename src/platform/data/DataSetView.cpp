// The order of a data set's records and the view of them: sort order, filter and master
// restriction.
#include "DataSet.h"

#include "Exceptions.h"
#include "FieldValues.h"

#include <algorithm>

namespace {

// The filter's view of one stored record: the record's values and their folded texts,
// folded when asked into a buffer per field.
class RecordView : public TFilterRecord {
 public:
  RecordView(const TStoredRows& rows, std::vector<int> columns)
      : rows_(rows), columns_(std::move(columns)), folded_(columns_.size()) {}
  void SetRecord(int record) { record_ = record; }
  QVariant Value(int ref) const override { return rows_.Value(record_, columns_[size_t(ref)]); }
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

void TDataSet::PlaceRecord(int record) {
  const auto held = std::find(order_.begin(), order_.end(), record);
  // Table order: a changed row keeps its place, a new one stays where it was inserted.
  if (!rows_.Sorted() && held != order_.end()) return;
  OrderChanged();
  if (held != order_.end()) order_.erase(held);
  if (!rows_.Sorted()) {
    auto at = order_.end();
    if (insertPos_ >= 0 && insertPos_ < int(view_.size())) at = std::find(order_.begin(), order_.end(), view_[insertPos_]);
    order_.insert(at, record);
    return;
  }
  rows_.InsertInOrder(order_, record);
}

std::pair<size_t, size_t> TDataSet::MasterRange() const {
  const std::optional<qint64> key = rows_.FirstOrdinalOf(appliedMasterValue_);
  if (!key) return rows_.EqualRangeFirst(order_, appliedMasterValue_);
  if (!firstTermRuns_) firstTermRuns_.emplace(order_.size(), [this](size_t at) { return *rows_.FirstOrdinal(order_[at]); });
  return firstTermRuns_->Find(*key);
}

void TDataSet::RebuildView(std::optional<int> keepRecord) {
  view_.clear();
  auto first = order_.begin(), last = order_.end();
  bool scan = false;
  if (masterLink_) {
    if (!appliedMasterValue_.isValid()) {
      last = first;
    } else if (rows_.FirstSortColumn() == masterColumn_) {
      const auto [lo, hi] = MasterRange();
      first = order_.begin() + lo;
      last = order_.begin() + hi;
    } else {
      scan = true;
    }
  }
  const bool filtering = filtered_ && compiledFilter_ && !compiledFilter_->expression.FieldNames().isEmpty();
  // Over most of the records, the filter runs in record order, the order in which their
  // values lie in memory; the sort order would visit them at random. A filter that asks
  // only whether a field holds a run of text reads the column's text in one pass.
  std::vector<bool> passes;  // a bit per record, so that reading it in sort order stays in the cache
  const bool inRecordOrder = filtering && size_t(last - first) * 4 >= size_t(rows_.Count());
  RecordView record(rows_, filtering ? compiledFilter_->columns : std::vector<int>());
  if (inRecordOrder) {
    passes.assign(size_t(rows_.Count()), false);
    if (const auto run = compiledFilter_->expression.ContainedRun()) {
      rows_.Column(compiledFilter_->columns[size_t(run->field)]).MarkContaining(run->folded, passes);
    } else {
      for (int r = 0; r < rows_.Count(); ++r) {
        if (rows_.Deleted(r)) continue;
        record.SetRecord(r);
        passes[size_t(r)] = compiledFilter_->expression.Matches(record);
      }
    }
  }
  for (auto it = first; it != last; ++it) {
    if (scan && !SameValue(StoredValue(*it, masterColumn_), appliedMasterValue_)) continue;
    if (inRecordOrder) {
      if (!passes[size_t(*it)]) continue;
    } else if (filtering) {
      record.SetRecord(*it);
      if (!compiledFilter_->expression.Matches(record)) continue;
    }
    view_.push_back(*it);
  }
  pos_ = view_.empty() ? -1 : 0;
  if (keepRecord) {
    const auto found = std::find(view_.begin(), view_.end(), *keepRecord);
    if (found != view_.end()) pos_ = int(found - view_.begin());
  }
  eof_ = bof_ = view_.empty();
  if (!view_.empty() && pos_ == 0) bof_ = true;
}

TDataSet::TCompiledFilter TDataSet::CompileFilter(const QString& filter) const {
  TCompiledFilter compiled{TFilterExpression::Parse(filter), {}};
  for (const QString& name : compiled.expression.FieldNames()) {
    const TField* f = FieldByName(name);
    if (f->FieldKind() == TFieldKind::fkLookup)
      throw EDatabaseError(QStringLiteral("Cannot filter on the lookup field '%1'").arg(f->FieldName()));
    compiled.columns.push_back(f->column_);
  }
  return compiled;
}
