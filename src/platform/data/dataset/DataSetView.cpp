// What a data set shows: the sort order, the filter and the restriction to the master's
// current row, and making the rows shown again when one of them changes.
#include "DataSet.h"

#include "Exceptions.h"
#include "FieldValues.h"
#include "MasterDataLink.h"
#include "SortOrder.h"
#include "Wording.h"

#include <algorithm>

// Works out which rows are shown and in what order from three settings: the sort, the filter and
// the key of the master's current row. On an open set a change of sort or filter first settles a
// pending edit, then goes through RebuildView and is announced to the links. On a closed set those
// settings are only remembered. A new sort tries to keep the current record, while a new filter or
// master key starts again at the first row.
void TDataSet::SetIndexFieldNames(const QString& names) { ChangeSort(names, QString()); }

void TDataSet::SetSort(const QString& sort) { ChangeSort(indexFieldNames_, sort); }

void TDataSet::ChangeSort(const QString& indexFieldNames, const QString& sort) {
  // A non-empty sort takes precedence over the index names. Fields are resolved before anything
  // changes, so an unknown name throws with the old order and any pending edit intact.
  auto columns = SortColumns(sort.isEmpty() ? indexFieldNames : sort);
  if (Active()) CheckBrowseMode();
  indexFieldNames_ = indexFieldNames;
  sort_ = sort;
  if (!Active()) return;
  const int current = CurrentRecord();
  rows_.SetSortTerms(std::move(columns));
  view_.Sort();
  RebuildView(current >= 0 ? std::optional<int>(current) : std::nullopt);
  Notify(TDataEvent::deDataSetChange);
}

TSortColumns TDataSet::SortColumns(const QString& order) const {
  TSortColumns columns;
  for (const TSortTerm& term : ParseSortTerms(order)) {
    const TField* f = FindField(term.field);
    // A data set that takes every column knows its fields only once open.
    if (!f && fieldList_.empty()) continue;
    if (!f) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(term.field));
    if (f->FieldKind() == TFieldKind::fkLookup)
      throw EDatabaseError(Worded("Cannot sort on the lookup field '%1'", "По полю подстановки «%1» нельзя сортировать").arg(f->FieldName()));
    columns.push_back({f->column_, term.descending});
  }
  return columns;
}

int TDataSet::MasterColumn() const {
  if (!masterLink_) return -1;
  const TField* f = FieldByName(masterFields_);
  if (f->FieldKind() == TFieldKind::fkLookup)
    throw EDatabaseError(Worded("Cannot link on the lookup field '%1'", "По полю подстановки «%1» нельзя связать наборы данных").arg(f->FieldName()));
  return f->column_;
}

void TDataSet::SetFilter(const QString& filter) {
  // While the filter is not in force its text is stored unchecked; a mistake in it shows only when
  // SetFiltered compiles it.
  if (!Active() || !filtered_) {
    filter_ = filter;
    return;
  }
  CheckBrowseMode();
  // Compiled before filter_ is assigned, so if it throws, the view and the stored text both keep
  // the old filter.
  view_.SetFilter(CompileFilter(filter));
  filter_ = filter;
  RebuildView(std::nullopt);
  Notify(TDataEvent::deDataSetChange);
  Scrolled();
}

void TDataSet::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  if (!Active()) {
    filtered_ = filtered;
    return;
  }
  CheckBrowseMode();
  view_.SetFilter(filtered ? std::optional<TRowFilter>(CompileFilter(filter_)) : std::nullopt);
  filtered_ = filtered;
  RebuildView(std::nullopt);
  Notify(TDataEvent::deDataSetChange);
  Scrolled();
}

void TDataSet::SetMasterSource(TDataSource* source) {
  if (!source) {
    masterLink_.reset();
    view_.FollowMaster(-1);
    return;
  }
  if (!masterLink_) masterLink_ = std::make_unique<TMasterDataLink>(this);
  masterLink_->SetDataSource(source);
}

void TDataSet::RebuildView(std::optional<int> keepRecord) {
  view_.Rebuild();
  // A record the view does not show has no position, and the cursor then falls back to position 0.
  const int kept = keepRecord ? view_.PositionOf(*keepRecord) : -1;
  cursor_.StandOn(std::max(kept, 0), view_.Count());
}

TRowFilter TDataSet::CompileFilter(const QString& filter) const {
  TRowFilter compiled{TFilterExpression::Parse(filter), {}};
  for (const QString& name : compiled.expression.FieldNames()) {
    const TField* f = FieldByName(name);
    if (f->FieldKind() == TFieldKind::fkLookup)
      throw EDatabaseError(Worded("Cannot filter on the lookup field '%1'", "По полю подстановки «%1» нельзя фильтровать").arg(f->FieldName()));
    // One column is added per name, in the order of FieldNames(), so the two lists match index by
    // index.
    compiled.columns.push_back(f->column_);
  }
  return compiled;
}

// ---------------------------------------------------------------- master link

QVariant TDataSet::MasterValue() const {
  TDataSet* master = masterLink_ ? masterLink_->DataSet() : nullptr;
  // No master, a closed master and an unknown key field all give Null, the same as a master row
  // whose key is Null.
  if (!master || !master->Active()) return QVariant();
  const TField* key = master->FindField(masterFields_);
  return key ? master->FieldValue(key) : QVariant();
}

void TDataSet::MasterChanged(bool settle) {
  if (!Active()) return;
  const QVariant key = MasterValue();
  // An unchanged key skips the rebuild, so moving between master rows with equal keys leaves the
  // cursor here alone. masterApplied_ lets the first call through even if its key happens to equal
  // the one the view already has.
  if (masterApplied_ && SameValue(key, view_.MasterKey())) return;
  // The rows shown change: a pending change of the rows left is settled first.
  if (settle && Editing()) CheckBrowseMode();
  view_.SetMasterKey(key);
  masterApplied_ = true;
  RebuildView(std::nullopt);
  Notify(TDataEvent::deDataSetChange);
  Scrolled();
}
