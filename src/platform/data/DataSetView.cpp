// The order of a data set's records and the view of them: sort order, filter and master
// restriction.
#include "DataSet.h"

#include "Exceptions.h"
#include "FieldValues.h"

#include <algorithm>

namespace {

// The filter's view of one stored record: the record's values and their folded texts.
class RecordView : public TFilterRecord {
 public:
  RecordView(const std::vector<const QVariant*>& columnStarts, const std::vector<const TFoldedColumn*>& folded,
             size_t stride)
      : columnStarts_(columnStarts), folded_(folded), stride_(stride) {}
  void SetRecord(int record) { record_ = size_t(record); }
  QVariant Value(int ref) const override { return columnStarts_[ref][record_ * stride_]; }
  QStringView Folded(int ref) const override { return folded_[ref]->At(int(record_)); }

 private:
  const std::vector<const QVariant*>& columnStarts_;
  const std::vector<const TFoldedColumn*>& folded_;
  size_t stride_;
  size_t record_ = 0;
};

}  // namespace

void TDataSet::PlaceRecord(int record) {
  const auto held = std::find(order_.begin(), order_.end(), record);
  // Table order: a changed row keeps its place, a new one stays where it was inserted.
  if (!rows_.Sorted() && held != order_.end()) return;
  if (held != order_.end()) order_.erase(held);
  if (!rows_.Sorted()) {
    auto at = order_.end();
    if (insertPos_ >= 0 && insertPos_ < int(view_.size())) at = std::find(order_.begin(), order_.end(), view_[insertPos_]);
    order_.insert(at, record);
    return;
  }
  rows_.InsertInOrder(order_, record);
}

void TDataSet::RebuildView(std::optional<int> keepRecord) {
  view_.clear();
  auto first = order_.begin(), last = order_.end();
  bool scan = false;
  if (masterLink_) {
    if (!appliedMasterValue_.isValid()) {
      last = first;
    } else if (rows_.FirstSortColumn() == masterColumn_) {
      const auto [lo, hi] = rows_.EqualRangeFirst(order_, appliedMasterValue_);
      first = order_.begin() + lo;
      last = order_.begin() + hi;
    } else {
      scan = true;
    }
  }
  const bool filtering = filtered_ && compiledFilter_ && !compiledFilter_->expression.FieldNames().isEmpty();
  std::vector<const QVariant*> columnStarts;
  std::vector<const TFoldedColumn*> folded;
  if (filtering) {
    for (int column : compiledFilter_->columns) {
      columnStarts.push_back(rows_.ColumnStart(column));
      folded.push_back(&rows_.Folded(column));
    }
  }
  RecordView record(columnStarts, folded, size_t(ColumnCount()));
  // Over most of the records, the filter runs in record order, the order in which their
  // values and folded texts lie in memory; the sort order would visit them at random.
  std::vector<char> passes;
  const bool inRecordOrder = filtering && size_t(last - first) * 4 >= size_t(rows_.Count());
  if (inRecordOrder) {
    passes.assign(size_t(rows_.Count()), 0);
    for (int r = 0; r < rows_.Count(); ++r) {
      if (rows_.Deleted(r)) continue;
      record.SetRecord(r);
      passes[size_t(r)] = compiledFilter_->expression.Matches(record);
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
