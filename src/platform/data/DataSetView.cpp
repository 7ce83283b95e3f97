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

void TDataSet::ApplyOrder() {
  order_.clear();
  for (int r = 0; r < int(rowIds_.size()); ++r)
    if (!deleted_[r]) order_.push_back(r);
  if (sortOrder_.IsEmpty()) return;
  sortOrder_.PrepareFullSort(int(rowIds_.size()), [this](int r, int c) -> const QVariant& { return StoredValue(r, c); });
  sortOrder_.Sort(order_);
}

void TDataSet::PlaceRecord(int record) {
  const auto held = std::find(order_.begin(), order_.end(), record);
  // Table order: a changed row keeps its place, a new one stays where it was inserted.
  if (sortOrder_.IsEmpty() && held != order_.end()) return;
  if (held != order_.end()) order_.erase(held);
  if (sortOrder_.IsEmpty()) {
    auto at = order_.end();
    if (insertPos_ >= 0 && insertPos_ < int(view_.size())) at = std::find(order_.begin(), order_.end(), view_[insertPos_]);
    order_.insert(at, record);
    return;
  }
  sortOrder_.EnsureKeys(int(rowIds_.size()), [this](int r, int c) -> const QVariant& { return StoredValue(r, c); });
  order_.insert(std::lower_bound(order_.begin(), order_.end(), record, [this](int a, int b) { return sortOrder_.Less(a, b); }),
                record);
}

void TDataSet::RebuildView(std::optional<int> keepRecord) {
  view_.clear();
  auto first = order_.begin(), last = order_.end();
  bool scan = false;
  if (masterLink_) {
    if (!appliedMasterValue_.isValid()) {
      last = first;
    } else if (sortOrder_.FirstColumn() == masterColumn_) {
      const auto [lo, hi] = sortOrder_.EqualRangeFirst(order_, appliedMasterValue_);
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
      columnStarts.push_back(values_.data() + column);
      folded.push_back(&FoldedColumn(column));
    }
  }
  RecordView record(columnStarts, folded, columns_.size());
  // Over most of the records, the filter runs in record order, the order in which their
  // values and folded texts lie in memory; the sort order would visit them at random.
  std::vector<char> passes;
  const bool inRecordOrder = filtering && size_t(last - first) * 4 >= rowIds_.size();
  if (inRecordOrder) {
    passes.assign(rowIds_.size(), 0);
    for (int r = 0; r < int(rowIds_.size()); ++r) {
      if (deleted_[size_t(r)]) continue;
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

const TFoldedColumn& TDataSet::FoldedColumn(int column) const {
  TFoldedColumn& texts = folded_[column];
  const int count = int(rowIds_.size());
  size_t characters = 0;
  for (int r = texts.Size(); r < count; ++r) {
    const QVariant& v = StoredValue(r, column);
    characters += v.metaType().id() == QMetaType::QString ? size_t(v.toString().size()) : 32;
  }
  texts.Reserve(size_t(count - texts.Size()), characters);
  for (int r = texts.Size(); r < count; ++r) texts.Append(StoredValue(r, column));
  return texts;
}
