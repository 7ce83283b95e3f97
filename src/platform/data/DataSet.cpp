#include "DataSet.h"

#include "DataSource.h"
#include "DateText.h"
#include "Exceptions.h"
#include "MasterDataLink.h"
#include "Store.h"

#include <algorithm>

namespace {

bool SameValue(const QVariant& a, const QVariant& b) {
  if (a.isValid() != b.isValid()) return false;
  return !a.isValid() || a == b;
}

// Values keep one representation per kind, so comparisons and the store agree.
QVariant Normalized(const TField* field, const QVariant& value) {
  if (!value.isValid()) return value;
  switch (field->DataType()) {
    case TFieldType::ftAutoInc:
    case TFieldType::ftInteger: {
      bool ok = false;
      const qlonglong v = value.toLongLong(&ok);
      if (!ok) return field->ParseText(value.toString());
      return QVariant(v);
    }
    case TFieldType::ftDateTime:
      if (value.metaType().id() == QMetaType::QString) return field->ParseText(value.toString());
      return QVariant(value.toDateTime());
    case TFieldType::ftWideString:
    case TFieldType::ftString: return QVariant(value.toString());
  }
  return value;
}

std::unique_ptr<TField> FieldForColumn(const TStoreColumn& column) {
  const QString t = column.declaredType;
  if (column.autoIncrement) return std::make_unique<TAutoIncField>(column.name);
  if (ColumnKindMatches(TFieldType::ftInteger, t, false)) return std::make_unique<TIntegerField>(column.name);
  if (ColumnKindMatches(TFieldType::ftDateTime, t, false)) return std::make_unique<TDateTimeField>(column.name);
  const int open = t.indexOf(QLatin1Char('('));
  const int size = open >= 0 ? t.mid(open + 1, t.indexOf(QLatin1Char(')')) - open - 1).toInt() : 255;
  return std::make_unique<TWideStringField>(column.name, size > 0 ? size : 255);
}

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

TDataSet::TDataSet(QObject* owner) : QObject(owner) {}

TDataSet::~TDataSet() {
  masterLink_.reset();
  for (TDataSource* source : std::vector<TDataSource*>(sources_)) source->SetDataSet(nullptr);
}

// ---------------------------------------------------------------- settings

void TDataSet::AdoptField(std::unique_ptr<TField> field) {
  field->dataSet_ = this;
  fieldList_.push_back(field.get());
  fields_.push_back(std::move(field));
  fieldsDeclared_ = true;
}

void TDataSet::SetIndexFieldNames(const QString& names) {
  indexFieldNames_ = names;
  SetSort(names);
  sort_.clear();
}

void TDataSet::SetSort(const QString& sort) {
  const auto terms = ParseSortTerms(sort);
  sort_ = sort;
  if (!Active()) return;
  std::vector<std::pair<int, bool>> columns;
  for (const auto& term : terms) {
    TField* f = FieldByName(term.field);
    if (f->column_ < 0) throw EDatabaseError(QStringLiteral("Cannot sort on the lookup field '%1'").arg(f->FieldName()));
    columns.emplace_back(f->column_, term.descending);
  }
  CheckBrowseMode();
  const int current = CurrentRecord();
  sortOrder_.SetTerms(std::move(columns));
  ApplyOrder();
  RebuildView(current >= 0 ? std::optional<int>(current) : std::nullopt);
  Notify(TDataEvent::deDataSetChange);
}

void TDataSet::SetFilter(const QString& filter) {
  if (!Active() || !filtered_) {
    filter_ = filter;
    return;
  }
  CheckBrowseMode();
  const QString previous = filter_;
  filter_ = filter;
  try {
    CompileFilter();
  } catch (...) {
    filter_ = previous;
    throw;
  }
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
  if (filtered) CompileFilter();
  filtered_ = filtered;
  RebuildView(std::nullopt);
  Notify(TDataEvent::deDataSetChange);
  Scrolled();
}

void TDataSet::SetMasterSource(TDataSource* source) {
  if (!source) {
    masterLink_.reset();
    return;
  }
  if (!masterLink_) masterLink_ = std::make_unique<TMasterDataLink>(this);
  masterLink_->SetDataSource(source);
}

TDataSource* TDataSet::MasterSource() const { return masterLink_ ? masterLink_->DataSource() : nullptr; }

// ---------------------------------------------------------------- opening

void TDataSet::Open() {
  if (Active()) return;
  auto connection = OpenStoreConnection(ConnectionString);
  const QVector<TStoreColumn> columns = connection->Columns(TableName);
  BindColumns(columns);
  connection_ = std::move(connection);
  try {
    ReadRows();
  } catch (...) {
    connection_.reset();
    throw;
  }
  state_ = dsBrowse;
  std::vector<std::pair<int, bool>> terms;
  for (const auto& term : ParseSortTerms(sort_.isEmpty() ? indexFieldNames_ : sort_))
    terms.emplace_back(FieldByName(term.field)->column_, term.descending);
  sortOrder_.SetTerms(std::move(terms));
  if (filtered_) CompileFilter();
  masterColumn_ = masterLink_ ? FieldByName(masterFields_)->column_ : -1;
  masterApplied_ = false;
  appliedMasterValue_ = QVariant();
  ApplyOrder();
  RebuildView(std::nullopt);
  Notify(TDataEvent::deActiveChange);
  if (masterLink_) MasterChanged(false);
}

void TDataSet::Close() {
  if (!Active()) return;
  state_ = dsInactive;
  connection_.reset();
  values_.clear();
  rowIds_.clear();
  deleted_.clear();
  order_.clear();
  view_.clear();
  pos_ = -1;
  eof_ = bof_ = true;
  buffer_.clear();
  modified_ = false;
  insertPos_ = -1;
  sortOrder_.Reset();
  folded_.clear();
  ++version_;
  if (!fieldsDeclared_) {
    fieldList_.clear();
    fields_.clear();
  }
  Notify(TDataEvent::deActiveChange);
}

void TDataSet::BindColumns(const QVector<TStoreColumn>& columns) {
  if (!fieldsDeclared_) {
    fields_.clear();
    fieldList_.clear();
    for (const auto& c : columns) {
      auto field = FieldForColumn(c);
      field->dataSet_ = this;
      fieldList_.push_back(field.get());
      fields_.push_back(std::move(field));
    }
  }
  columns_.clear();
  for (TField* f : fieldList_) {
    if (f->FieldKind() == TFieldKind::fkLookup) continue;
    auto it = std::find_if(columns.begin(), columns.end(),
                           [&](const TStoreColumn& c) { return c.name.compare(f->FieldName(), Qt::CaseInsensitive) == 0; });
    if (it == columns.end()) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(f->FieldName()));
    if (!ColumnKindMatches(f->DataType(), it->declaredType, it->autoIncrement))
      throw EDatabaseError(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                               .arg(f->FieldName(), FieldTypeName(f->DataType()), ColumnKindName(it->declaredType, it->autoIncrement)));
    f->column_ = int(columns_.size());
    columns_.push_back(*it);
  }
}

void TDataSet::ReadRows() {
  values_.clear();
  rowIds_.clear();
  deleted_.clear();
  sortOrder_.Reset();
  folded_.clear();
  ++version_;
  const qint64 expected = connection_->RowCount(TableName);
  values_.reserve(size_t(expected) * columns_.size());
  rowIds_.reserve(size_t(expected));
  deleted_.reserve(size_t(expected));
  connection_->ReadAll(TableName, QVector<TStoreColumn>(columns_.begin(), columns_.end()),
                       [this](qint64 rowId, QVector<QVariant>& values) { AddRecord(rowId, values); });
  ++version_;
}

int TDataSet::AddRecord(qint64 rowId, QVector<QVariant>& values) {
  // Moved, not copied: the caller's row buffer is left to be overwritten.
  for (QVariant& v : values) values_.push_back(std::move(v));
  rowIds_.push_back(rowId);
  deleted_.push_back(0);
  ++version_;
  return int(rowIds_.size()) - 1;
}

QVector<QVariant> TDataSet::RecordValues(int record) const {
  const size_t n = columns_.size();
  return QVector<QVariant>(values_.begin() + record * n, values_.begin() + (record + 1) * n);
}

void TDataSet::SetRecordValues(int record, const QVector<QVariant>& values) {
  std::copy(values.begin(), values.end(), values_.begin() + size_t(record) * columns_.size());
  InvalidateCaches(record);
}

void TDataSet::InvalidateCaches(int record) {
  ++version_;
  sortOrder_.UpdateRecord(record, [this](int r, int c) -> const QVariant& { return StoredValue(r, c); });
  for (auto& [column, texts] : folded_)
    if (record < texts.Size()) texts.Set(record, StoredValue(record, column));
}

// ---------------------------------------------------------------- order and view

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
  const bool filtering = filtered_ && compiledFilter_ && !compiledFilter_->FieldNames().isEmpty();
  std::vector<const QVariant*> columnStarts;
  std::vector<const TFoldedColumn*> folded;
  if (filtering) {
    for (int column : filterColumns_) {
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
      passes[size_t(r)] = compiledFilter_->Matches(record);
    }
  }
  for (auto it = first; it != last; ++it) {
    if (scan && !SameValue(StoredValue(*it, masterColumn_), appliedMasterValue_)) continue;
    if (inRecordOrder) {
      if (!passes[size_t(*it)]) continue;
    } else if (filtering) {
      record.SetRecord(*it);
      if (!compiledFilter_->Matches(record)) continue;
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

void TDataSet::CompileFilter() {
  TFilterExpression compiled = TFilterExpression::Parse(filter_);
  std::vector<int> columns;
  for (const QString& name : compiled.FieldNames()) {
    TField* f = FieldByName(name);
    if (f->column_ < 0) throw EDatabaseError(QStringLiteral("Cannot filter on the lookup field '%1'").arg(f->FieldName()));
    columns.push_back(f->column_);
  }
  compiledFilter_ = std::move(compiled);
  filterColumns_ = std::move(columns);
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

// ---------------------------------------------------------------- notifying

void TDataSet::AddDataSource(TDataSource* source) { sources_.push_back(source); }

void TDataSet::RemoveDataSource(TDataSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void TDataSet::Notify(TDataEvent event, TField* field) {
  const bool display = event != TDataEvent::deUpdateRecord && event != TDataEvent::deCheckBrowseMode &&
                       event != TDataEvent::deFocusControl;
  if (display && disableCount_ > 0) return;
  bool handled = false;
  for (TDataSource* source : std::vector<TDataSource*>(sources_)) source->DataEvent(event, field, &handled);
}

void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  Notify(TDataEvent::deUpdateState);
}

void TDataSet::Scrolled() {
  Notify(TDataEvent::deDataSetScroll);
  if (AfterScroll) AfterScroll(this);
}

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ == 0 && Active()) Notify(TDataEvent::deDataSetChange);
}

void TDataSet::FocusControl(TField* field) {
  bool handled = false;
  for (TDataSource* source : std::vector<TDataSource*>(sources_)) source->DataEvent(TDataEvent::deFocusControl, field, &handled);
}

// ---------------------------------------------------------------- checks and access

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckEditing() const {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
}

TField* TDataSet::FindField(const QString& name) const {
  for (TField* f : fieldList_)
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f;
  return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
  if (TField* f = FindField(name)) return f;
  throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

int TDataSet::CurrentRecord() const { return pos_ >= 0 && pos_ < int(view_.size()) ? view_[pos_] : -1; }

QVariant TDataSet::FieldValue(const TField* field) const {
  if (!Active()) return QVariant();
  if (field->FieldKind() == TFieldKind::fkLookup) {
    const TField* key = FindField(field->KeyFields);
    return key ? field->LookupResult(FieldValue(key)) : QVariant();
  }
  if (state_ == dsEdit || state_ == dsInsert) return buffer_[field->column_];
  const int record = CurrentRecord();
  return record < 0 ? QVariant() : StoredValue(record, field->column_);
}

void TDataSet::SetFieldValue(TField* field, const QVariant& value) {
  CheckEditing();
  if (field->FieldKind() == TFieldKind::fkLookup)
    throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()));
  if (field->ReadOnly()) throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()));
  buffer_[field->column_] = Normalized(field, value);
  modified_ = true;
  Notify(TDataEvent::deRecordChange, field);
}

QVariant TDataSet::Lookup(const QString& keyField, const QVariant& key, const QString& resultField) const {
  if (!Active() || !key.isValid()) return QVariant();
  const TField* keyF = FindField(keyField);
  const TField* resultF = FindField(resultField);
  if (!keyF || !resultF || keyF->column_ < 0 || resultF->column_ < 0) return QVariant();
  LookupIndex& index = lookupIndexes_[keyField];
  if (index.version != version_) {
    index.rows.clear();
    for (int r : order_) index.rows.emplace(StoredValue(r, keyF->column_).toString(), r);
    index.version = version_;
  }
  const auto it = index.rows.find(key.toString());
  return it == index.rows.end() ? QVariant() : StoredValue(it->second, resultF->column_);
}

int TDataSet::RecordCount() const {
  CheckActive();
  return int(view_.size());
}

int TDataSet::RecNo() const {
  if (!Active() || state_ == dsInsert || pos_ < 0) return -1;
  return pos_ + 1;
}

// ---------------------------------------------------------------- moving

void TDataSet::MoveTo(int viewPos) {
  pos_ = view_.empty() ? -1 : std::clamp(viewPos, 0, int(view_.size()) - 1);
  bof_ = view_.empty() || pos_ == 0;
  eof_ = view_.empty();
  Scrolled();
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  MoveTo(0);
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  pos_ = int(view_.size()) - 1;
  bof_ = view_.empty();
  eof_ = true;
  Scrolled();
}

void TDataSet::MoveBy(int distance) {
  CheckActive();
  CheckBrowseMode();
  if (view_.empty()) {
    eof_ = bof_ = true;
  } else {
    const int target = pos_ + distance;
    eof_ = target > int(view_.size()) - 1;
    bof_ = target < 0;
    pos_ = std::clamp(target, 0, int(view_.size()) - 1);
  }
  Scrolled();
}

void TDataSet::Next() { MoveBy(1); }

void TDataSet::Prior() { MoveBy(-1); }

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  CheckBrowseMode();
  MoveTo(recNo - 1);
}

// ---------------------------------------------------------------- editing

void TDataSet::Edit() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) return;
  if (view_.empty()) {
    Insert();
    return;
  }
  Notify(TDataEvent::deCheckBrowseMode);
  buffer_ = RecordValues(CurrentRecord());
  modified_ = false;
  SetState(dsEdit);
}

void TDataSet::Insert() { BeginNewRow(-1); }

void TDataSet::Append() { BeginNewRow(int(view_.size())); }

void TDataSet::BeginNewRow(int displayPos) {
  CheckActive();
  CheckBrowseMode();
  if (BeforeInsert) BeforeInsert(this);
  // The handler may have moved the focus, and a control's leave handling may have edited.
  if (state_ != dsBrowse) CheckBrowseMode();
  buffer_ = QVector<QVariant>(ColumnCount());
  if (masterLink_) {
    const auto terms = ParseSortTerms(indexFieldNames_);
    TField* key = FindField(terms.empty() ? masterFields_ : terms.front().field);
    if (key && key->column_ >= 0) buffer_[key->column_] = MasterValue();
  }
  modified_ = false;
  insertPos_ = displayPos < 0 ? std::max(pos_, 0) : std::min(displayPos, int(view_.size()));
  eof_ = bof_ = false;
  state_ = dsInsert;
  Notify(TDataEvent::deDataSetChange);
  Notify(TDataEvent::deUpdateState);
  if (AfterInsert) AfterInsert(this);
  if (AfterScroll) AfterScroll(this);
}

void TDataSet::UpdateRecord() {
  CheckEditing();
  Notify(TDataEvent::deUpdateRecord);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  Notify(TDataEvent::deCheckBrowseMode);
  if (state_ != dsEdit && state_ != dsInsert) return;
  UpdateRecord();
  if (modified_) Post();
  else Cancel();
}

void TDataSet::Post() {
  CheckEditing();
  Notify(TDataEvent::deCheckBrowseMode);
  UpdateRecord();
  const QVector<TStoreColumn> columns(columns_.begin(), columns_.end());
  int record = -1;
  if (state_ == dsInsert) {
    QVector<QVariant> values = buffer_;
    const qint64 rowId = connection_->Insert(TableName, columns, values);
    record = AddRecord(rowId, values);
    InvalidateCaches(record);
    PlaceRecord(record);
  } else {
    record = CurrentRecord();
    if (modified_) {
      connection_->Update(TableName, columns, rowIds_[record], RecordValues(record), buffer_);
      SetRecordValues(record, buffer_);
      PlaceRecord(record);
    }
  }
  buffer_.clear();
  modified_ = false;
  insertPos_ = -1;
  RebuildView(record);
  state_ = dsBrowse;
  Notify(TDataEvent::deDataSetChange);
  Notify(TDataEvent::deUpdateState);
  if (AfterPost) AfterPost(this);
}

void TDataSet::Cancel() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) return;
  Notify(TDataEvent::deCheckBrowseMode);
  const bool wasInserting = state_ == dsInsert;
  buffer_.clear();
  modified_ = false;
  insertPos_ = -1;
  bof_ = view_.empty() || pos_ == 0;
  eof_ = view_.empty();
  state_ = dsBrowse;
  Notify(TDataEvent::deDataSetChange);
  Notify(TDataEvent::deUpdateState);
  if (wasInserting && AfterScroll) AfterScroll(this);
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (view_.empty()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
  Notify(TDataEvent::deCheckBrowseMode);
  const int record = CurrentRecord();
  connection_->Delete(TableName, QVector<TStoreColumn>(columns_.begin(), columns_.end()), rowIds_[record],
                      RecordValues(record));
  deleted_[record] = 1;
  ++version_;
  order_.erase(std::remove(order_.begin(), order_.end(), record), order_.end());
  view_.erase(view_.begin() + pos_);
  buffer_.clear();
  modified_ = false;
  state_ = dsBrowse;
  pos_ = view_.empty() ? -1 : std::min(pos_, int(view_.size()) - 1);
  bof_ = view_.empty() || pos_ == 0;
  eof_ = view_.empty();
  Notify(TDataEvent::deDataSetChange);
  Notify(TDataEvent::deUpdateState);
  Scrolled();
}

void TDataSet::AppendRecord(const QVariantList& values) {
  CheckActive();
  CheckBrowseMode();
  if (BeforeInsert) BeforeInsert(this);
  if (state_ != dsBrowse) CheckBrowseMode();
  QVector<QVariant> row(ColumnCount());
  for (int i = 0; i < values.size() && i < int(fieldList_.size()); ++i) {
    const TField* f = fieldList_[i];
    if (f->column_ < 0 || f->ReadOnly() || !values[i].isValid()) continue;
    if (f->DataType() == TFieldType::ftDateTime && values[i].metaType().id() == QMetaType::QString) {
      const auto date = ParseDate(values[i].toString());
      if (!date) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(values[i].toString()));
      row[f->column_] = QVariant(*date);
    } else {
      row[f->column_] = Normalized(f, values[i]);
    }
  }
  const qint64 rowId = connection_->Insert(TableName, QVector<TStoreColumn>(columns_.begin(), columns_.end()), row);
  const int record = AddRecord(rowId, row);
  InvalidateCaches(record);
  insertPos_ = -1;
  PlaceRecord(record);
  RebuildView(record);
  Notify(TDataEvent::deDataSetChange);
}

void TDataSet::Requery() {
  CheckActive();
  CheckBrowseMode();
  ReadRows();
  ApplyOrder();
  RebuildView(std::nullopt);
  Notify(TDataEvent::deDataSetChange);
  Scrolled();
}

void TDataSet::Refresh() {
  CheckActive();
  CheckBrowseMode();
  const int current = CurrentRecord();
  std::unordered_map<qint64, QVector<QVariant>> stored;
  connection_->ReadAll(TableName, QVector<TStoreColumn>(columns_.begin(), columns_.end()),
                       [&](qint64 rowId, QVector<QVariant>& values) { stored.emplace(rowId, values); });
  for (int r = 0; r < int(rowIds_.size()); ++r) {
    if (deleted_[r]) continue;
    const auto it = stored.find(rowIds_[r]);
    if (it == stored.end()) deleted_[r] = 1;
    else SetRecordValues(r, it->second);
  }
  ++version_;
  ApplyOrder();
  RebuildView(current >= 0 && !deleted_[current] ? std::optional<int>(current) : std::nullopt);
  Notify(TDataEvent::deDataSetChange);
}

// ---------------------------------------------------------------- displayed rows

int TDataSet::DisplayRowCount() const {
  if (!Active()) return 0;
  return int(view_.size()) + (state_ == dsInsert ? 1 : 0);
}

int TDataSet::DisplayCurrentRow() const {
  if (!Active()) return -1;
  return state_ == dsInsert ? insertPos_ : pos_;
}

QVariant TDataSet::DisplayValue(int row, const TField* field) const {
  if (!Active() || row < 0 || row >= DisplayRowCount()) return QVariant();
  const bool pending = (state_ == dsInsert && row == insertPos_) || (state_ == dsEdit && row == pos_);
  if (field->FieldKind() == TFieldKind::fkLookup) {
    const TField* key = FindField(field->KeyFields);
    return key ? field->LookupResult(DisplayValue(row, key)) : QVariant();
  }
  if (pending) return buffer_[field->column_];
  const int viewRow = state_ == dsInsert && row > insertPos_ ? row - 1 : row;
  return StoredValue(view_[viewRow], field->column_);
}

void TDataSet::MoveToDisplayRow(int row) {
  CheckActive();
  if (row == DisplayCurrentRow()) return;
  int target = row;
  if (state_ == dsInsert && row > insertPos_) --target;
  const int targetRecord = target >= 0 && target < int(view_.size()) ? view_[target] : -1;
  CheckBrowseMode();
  const auto found = std::find(view_.begin(), view_.end(), targetRecord);
  MoveTo(found != view_.end() ? int(found - view_.begin()) : target);
}

// ---------------------------------------------------------------- master link

QVariant TDataSet::MasterValue() const {
  TDataSet* master = masterLink_ ? masterLink_->DataSet() : nullptr;
  if (!master || !master->Active()) return QVariant();
  const TField* key = master->FindField(masterFields_);
  return key ? master->FieldValue(key) : QVariant();
}

void TDataSet::MasterChanged(bool settle) {
  if (!Active()) return;
  if (settle && (state_ == dsEdit || state_ == dsInsert)) CheckBrowseMode();
  const QVariant key = MasterValue();
  if (masterApplied_ && SameValue(key, appliedMasterValue_)) return;
  appliedMasterValue_ = key;
  masterApplied_ = true;
  RebuildView(std::nullopt);
  Notify(TDataEvent::deDataSetChange);
  Scrolled();
}
