/*
 * Keeps a table's rows in memory and shows them through two lists of record numbers: order_ holds
 * the live records in sort order, and view_ the ones shown, with pos_ as the current place in it.
 * Opening goes through PrepareRead, ReadAside and TakeRead, in that order; the middle step does
 * the slow reading and leaves its result, or its failure, for the last one to take over. During an
 * edit or insert the current values live in buffer_ rather than in the rows. Operations that move
 * or rearrange the view settle such an edit first and notify the data sources last.
 */
#include "DataSet.h"

#include "DataSource.h"
#include "Exceptions.h"
#include "FieldValues.h"
#include "MasterDataLink.h"
#include "SortOrder.h"
#include "Store.h"

#include <algorithm>
#include <exception>

namespace {

// Picks the field class from the declared type, auto-increment first. What is neither integer nor
// date becomes text, its width taken from the parentheses: VARCHAR(40) gives 40, while no
// parentheses, or content that is no number, gives 255.
std::unique_ptr<TField> FieldForColumn(const TStoreColumn& column) {
  const QString t = column.declaredType;
  if (column.autoIncrement) return std::make_unique<TAutoIncField>(column.name);
  if (ColumnKindMatches(TFieldType::ftInteger, t, false)) return std::make_unique<TIntegerField>(column.name);
  if (ColumnKindMatches(TFieldType::ftDateTime, t, false)) return std::make_unique<TDateTimeField>(column.name);
  const int open = t.indexOf(QLatin1Char('('));
  const int size = open >= 0 ? t.mid(open + 1, t.indexOf(QLatin1Char(')')) - open - 1).toInt() : 255;
  return std::make_unique<TWideStringField>(column.name, size > 0 ? size : 255);
}

}  // namespace

TDataSet::TDataSet(QObject* owner) : QObject(owner) {}

TDataSet::~TDataSet() {
  // Handlers must not run inside a destructor: the sources forget this data set untold.
  masterLink_.reset();
  for (TDataSource* source : sources_) source->ForgetDataSet();
}

// ---------------------------------------------------------------- settings

void TDataSet::AdoptField(std::unique_ptr<TField> field) {
  field->dataSet_ = this;
  fieldList_.push_back(field.get());
  fields_.push_back(std::move(field));
  // Marks the field list as fixed by the program: BindColumns then matches these fields to the
  // table instead of making its own, and UnbindColumns keeps them.
  fieldsDeclared_ = true;
}

void TDataSet::SetIndexFieldNames(const QString& names) { ChangeSort(names, QString()); }

void TDataSet::SetSort(const QString& sort) { ChangeSort(indexFieldNames_, sort); }

void TDataSet::ChangeSort(const QString& indexFieldNames, const QString& sort) {
  // Resolving the terms can throw for an unknown or lookup field, so it comes before the edit is
  // settled or a setting changes. A non-empty sort takes precedence over the index field names.
  auto columns = SortColumns(sort.isEmpty() ? indexFieldNames : sort);
  if (Active()) CheckBrowseMode();
  indexFieldNames_ = indexFieldNames;
  sort_ = sort;
  if (!Active()) return;
  // Record numbers survive a reorder while places in the view do not, so the number is what
  // RebuildView gets. It is read after the edit is settled, which may change the current row.
  const int current = CurrentRecord();
  rows_.SetSortTerms(std::move(columns));
  OrderChanged();
  // The runs are places in the order, so both are remade together.
  order_ = LiveInOrder(rows_, firstTermRuns_);
  RebuildView(current >= 0 ? std::optional<int>(current) : std::nullopt);
  Notify(TDataEvent::deDataSetChange);
}

std::vector<std::pair<int, bool>> TDataSet::SortColumns(const QString& order) const {
  std::vector<std::pair<int, bool>> columns;
  for (const TSortTerm& term : ParseSortTerms(order)) {
    const TField* f = FindField(term.field);
    // A data set that takes every column knows its fields only once open.
    if (!f && fieldList_.empty()) continue;
    if (!f) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(term.field));
    if (f->FieldKind() == TFieldKind::fkLookup)
      throw EDatabaseError(QStringLiteral("Cannot sort on the lookup field '%1'").arg(f->FieldName()));
    columns.emplace_back(f->column_, term.descending);
  }
  return columns;
}

// The detail's own column that is matched with the master, or -1 without a master link. The field
// has the same name on both sides: MasterValue looks up masterFields_ in the master.
int TDataSet::MasterColumn() const {
  if (!masterLink_) return -1;
  const TField* f = FieldByName(masterFields_);
  if (f->FieldKind() == TFieldKind::fkLookup)
    throw EDatabaseError(QStringLiteral("Cannot link on the lookup field '%1'").arg(f->FieldName()));
  return f->column_;
}

void TDataSet::SetFilter(const QString& filter) {
  // While the filter is not in force its text is just stored; SetFiltered or PrepareRead compiles
  // it later.
  if (!Active() || !filtered_) {
    filter_ = filter;
    return;
  }
  CheckBrowseMode();
  // Compiled before filter_ is replaced, so a filter that does not compile leaves the old one in
  // force.
  compiledFilter_ = CompileFilter(filter);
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
  // Compiling comes before the flag is set, so a failure leaves the data set unfiltered.
  if (filtered) compiledFilter_ = CompileFilter(filter_);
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

// ---------------------------------------------------------------- opening

struct TDataSet::TPendingRead {
  // What an opening has gathered so far. It stays apart from the data set's own members until
  // TakeRead, so the data set still counts as closed meanwhile.
  std::unique_ptr<TStoreConnection> connection;
  std::vector<std::pair<int, bool>> sortTerms;
  std::optional<TCompiledFilter> filter;
  int masterColumn = -1;
  TStoredRows rows;
  std::vector<int> order;
  std::optional<TKeyRuns> firstTermRuns;  // for a detail: where each card's rows run in `order`
  std::exception_ptr failure;
};

// Runs the steps on the calling thread; a failure while reading rows surfaces from TakeRead.
void TDataSet::Open() {
  if (Active()) return;
  PrepareRead();
  ReadAside();
  TakeRead();
}

void TDataSet::PrepareRead() {
  if (Active() || pending_) return;
  // Every step that can fail comes before the state turns to browse.
  auto read = std::make_unique<TPendingRead>();
  read->connection = OpenStoreConnection(ConnectionString);
  const QVector<TStoreColumn> columns = read->connection->Columns(TableName);
  try {
    // Binding comes first, because the sort terms and the master column are expressed as the
    // column numbers it assigns.
    BindColumns(columns);
    read->sortTerms = SortColumns(SortText());
    if (filtered_) read->filter = CompileFilter(filter_);
    read->masterColumn = MasterColumn();
  } catch (...) {
    UnbindColumns();
    throw;
  }
  // Reached only when each step above succeeded, so a pending read is a fully prepared one.
  pending_ = std::move(read);
}

// Results go into the pending read alone, but TableName and the bound columns are read on the way,
// so they must not change until this returns.
void TDataSet::ReadAside() noexcept {
  if (!pending_) return;
  TPendingRead& read = *pending_;
  try {
    read.rows = ReadRows(*read.connection, std::move(read.sortTerms));
    // A detail finds its card's rows through the runs; made here, they cost the opening
    // one pass over the sorted keys, where the first move would read the rows at random.
    read.order = LiveInOrder(read.rows, read.firstTermRuns);
  } catch (...) {
    // Rethrown by TakeRead on the data set's own thread.
    read.failure = std::current_exception();
  }
}

void TDataSet::TakeRead() {
  if (!pending_) return;
  // Emptying pending_ at once means that a failed read does not block the next PrepareRead.
  const std::unique_ptr<TPendingRead> read = std::move(pending_);
  if (read->failure) {
    UnbindColumns();
    std::rethrow_exception(read->failure);
  }
  connection_ = std::move(read->connection);
  compiledFilter_ = std::move(read->filter);
  masterColumn_ = read->masterColumn;
  TakeRows(std::move(read->rows), std::move(read->order), std::move(read->firstTermRuns));
  state_ = dsBrowse;
  // With the flag cleared, the MasterChanged call below cannot return early, even when the
  // master's key is null like the value reset here.
  masterApplied_ = false;
  appliedMasterValue_ = QVariant();
  RebuildView(std::nullopt);
  Notify(TDataEvent::deActiveChange);
  if (masterLink_) MasterChanged(false);
}

void TDataSet::Close() {
  // A prepared read is dropped although the data set is not active yet. ReadAside works inside
  // that object, so it must have returned before Close is called.
  if (pending_) {
    pending_.reset();
    UnbindColumns();
  }
  if (!Active()) return;
  state_ = dsInactive;
  connection_.reset();
  TakeRows(TStoredRows(), {});
  pos_ = -1;
  eof_ = bof_ = true;
  // An edit still pending is discarded here, not posted.
  buffer_.clear();
  modified_ = false;
  postRefused_ = false;
  insertPos_ = -1;
  // Fields made at opening are destroyed before the sources hear of the closing, so a hook must
  // not use a field pointer it has kept.
  UnbindColumns();
  Notify(TDataEvent::deActiveChange);
}

void TDataSet::UnbindColumns() {
  if (fieldsDeclared_) return;
  fieldList_.clear();
  fields_.clear();
}

// Makes fields when none are declared, then gives each stored field its number in columns_, which
// follows the fields and not the table: for a table A, B, C with declared fields C and A, C gets
// 0, A gets 1, and B is not read.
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
    // A lookup field takes its value from elsewhere, so it has no column to find or read.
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

// Fills a fresh set of rows and leaves the ones held untouched, so a read that throws loses
// nothing.
TStoredRows TDataSet::ReadRows(TStoreConnection& connection, std::vector<std::pair<int, bool>> sortTerms) const {
  TStoredRows rows(ColumnCount());
  rows.Reserve(connection.RowCount(TableName));
  TStoredRowsFiller filler(rows);
  connection.ReadCells(TableName, columns_, filler);
  rows.SetSortTerms(std::move(sortTerms));
  return rows;
}

TStoredRows TDataSet::ReadRowsAgain(std::vector<std::pair<int, bool>> sortTerms) {
  // The new rows are read beside the rows held: the sort keys are freed for them to use.
  rows_.DropDerived();
  try {
    return ReadRows(*connection_, std::move(sortTerms));
  } catch (...) {
    // The old rows stay in use after a failed read, so they need back the sort keys dropped above.
    rows_.RebuildSortKeys();
    throw;
  }
}

void TDataSet::TakeRows(TStoredRows rows, std::vector<int> order, std::optional<TKeyRuns> firstTermRuns) {
  rows_ = std::move(rows);
  order_ = std::move(order);
  firstTermRuns_ = std::move(firstTermRuns);
  // The view still holds numbers of the replaced records, so it is emptied until RebuildView runs.
  view_.clear();
}

// ---------------------------------------------------------------- notifying

void TDataSet::AddDataSource(TDataSource* source) { sources_.push_back(source); }

void TDataSet::RemoveDataSource(TDataSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void TDataSet::Notify(TDataEvent event, TField* field) {
  const bool display = event != TDataEvent::deUpdateRecord && event != TDataEvent::deCheckBrowseMode &&
                       event != TDataEvent::deFocusControl;
  // DisableControls holds back display events only; requests to gather, settle or focus still go
  // out.
  if (display && disableCount_ > 0) return;
  bool handled = false;
  // Walks a copy, since a hook may add or remove a data source during the loop.
  for (TDataSource* source : std::vector<TDataSource*>(sources_)) source->DataEvent(event, field, &handled);
}

void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  Notify(TDataEvent::deUpdateState);
}

void TDataSet::Scrolled() {
  Notify(TDataEvent::deDataSetScroll);
  // Runs even while controls are disabled, as the counter affects only Notify.
  if (AfterScroll) AfterScroll(this);
}

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  // Calls nest, and the one that brings the count to zero sends a single deDataSetChange in place
  // of whatever was held back.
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

// Turns the place in the view into a record number; -1 for an empty view or a place outside it.
int TDataSet::CurrentRecord() const { return pos_ >= 0 && pos_ < int(view_.size()) ? view_[pos_] : -1; }

QVariant TDataSet::FieldValue(const TField* field) const {
  if (!Active()) return QVariant();
  if (field->FieldKind() == TFieldKind::fkLookup) {
    const TField* key = FindField(field->KeyFields);
    // The key is read through this same method, so during an edit the lookup already follows the
    // unposted key in the buffer.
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
  field->CheckNotForeign();
  // The value goes into the buffer, not the stored rows, and the checks above come first so that a
  // refused change leaves modified_ as it was.
  buffer_[field->column_] = NormalizedValue(field, value);
  modified_ = true;
  Notify(TDataEvent::deRecordChange, field);
}

QVariant TDataSet::Lookup(const QString& keyField, const QVariant& key, const QString& resultField) const {
  if (!Active() || !key.isValid()) return QVariant();
  const TField* keyF = FindField(keyField);
  const TField* resultF = FindField(resultField);
  if (!keyF || !resultF || keyF->column_ < 0 || resultF->column_ < 0) return QVariant();
  // Searches the stored rows and not the view, so a record hidden by the filter or the master is
  // still found.
  const int record = rows_.Find(keyF->column_, key);
  return record < 0 ? QVariant() : StoredValue(record, resultF->column_);
}

int TDataSet::RecordCount() const {
  CheckActive();
  return int(view_.size());
}

int TDataSet::RecNo() const {
  // A record being inserted has no number yet, so it gives -1 like a closed or empty data set.
  if (!Active() || state_ == dsInsert || pos_ < 0) return -1;
  return pos_ + 1;
}

// ---------------------------------------------------------------- moving

void TDataSet::MoveTo(int viewPos) {
  // A place out of range lands on the nearest row: in a view of 5 rows, 9 becomes 4 and -1 becomes
  // 0.
  pos_ = view_.empty() ? -1 : std::clamp(viewPos, 0, int(view_.size()) - 1);
  bof_ = view_.empty() || pos_ == 0;
  // Landing on the last row does not set eof_; it takes Last or a step beyond the end.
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
  // Looked at only after the edit is settled, since that may change the view and the current
  // place.
  if (view_.empty()) {
    eof_ = bof_ = true;
  } else {
    const int target = pos_ + distance;
    // The flags record an attempt to pass an end: with 3 rows and pos_ 2, Next aims at 3, sets
    // eof_ and stays on 2, which is how a loop over Next ends.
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
  // Record numbers start at 1 and places at 0; a number out of range is clamped by MoveTo.
  MoveTo(recNo - 1);
}

// ---------------------------------------------------------------- displayed rows

int TDataSet::DisplayRowCount() const {
  if (!Active()) return 0;
  // An inserted record is not in view_ yet, so it is counted as one extra row, shown at
  // insertPos_.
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
  // Rows after the inserted one sit one place earlier in the view: with insertPos_ 2, row 3 reads
  // view_[2], while row 1 reads view_[1].
  const int viewRow = state_ == dsInsert && row > insertPos_ ? row - 1 : row;
  return StoredValue(view_[viewRow], field->column_);
}

void TDataSet::MoveToDisplayRow(int row) {
  CheckActive();
  // Choosing the row that is already current returns before anything is settled, so a pending edit
  // stays open.
  if (row == DisplayCurrentRow()) return;
  int target = row;
  if (state_ == dsInsert && row > insertPos_) --target;
  // Noted before the edit is settled, because posting may shift the rows. The record is then
  // searched for by number; if it has left the view, the move goes to its former place.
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
  // Master events that leave the key as it was stop here, so the detail keeps its current row and
  // is not rebuilt.
  if (masterApplied_ && SameValue(key, appliedMasterValue_)) return;
  // Recorded before the events go out, so a hook that leads back here with the same key returns
  // early.
  appliedMasterValue_ = key;
  masterApplied_ = true;
  RebuildView(std::nullopt);
  Notify(TDataEvent::deDataSetChange);
  Scrolled();
}
