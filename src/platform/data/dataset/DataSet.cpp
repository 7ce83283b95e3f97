/*
 * Reads one table into memory and runs the browse, edit and insert states over it. Opening goes
 * through PrepareRead, ReadAside and TakeRead in that order; pending_ carries the connection, the
 * rows and a possible failure from one to the next. A value is found by going from a position in
 * the view to a record of rows_, except in the pending row, whose values come from edit_. Moves
 * first settle a pending change, which may alter the view, and then set the cursor and tell the
 * controls.
 */
#include "DataSet.h"

#include "CellPipe.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "FieldValues.h"
#include "MasterDataLink.h"
#include "Store.h"
#include "Wording.h"

#include <QThread>

#include <algorithm>
#include <exception>

namespace {

// Picks the field class for a column when no fields are declared. Auto-increment is settled first,
// so the later checks pass false for it; whatever is neither integer nor date becomes text.
std::unique_ptr<TField> FieldForColumn(const TStoreColumn& column) {
  const QString t = column.declaredType;
  if (column.autoIncrement) return std::make_unique<TAutoIncField>(column.name);
  if (ColumnKindMatches(TFieldType::ftInteger, t, false)) return std::make_unique<TIntegerField>(column.name);
  if (ColumnKindMatches(TFieldType::ftDateTime, t, false)) return std::make_unique<TDateTimeField>(column.name);
  const int open = t.indexOf(QLatin1Char('('));
  // NVARCHAR(50) gives 50. With no parenthesis, or with contents that toInt cannot read, such as
  // (MAX), the size is 255.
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
  // From now on BindColumns checks the declared fields instead of making its own, and
  // UnbindColumns leaves them alone.
  fieldsDeclared_ = true;
}

// ---------------------------------------------------------------- opening

struct TDataSet::TPendingRead {
  std::unique_ptr<TStoreConnection> connection;
  std::unique_ptr<TStoreTable> table;  // of `connection`, which outlives it
  TSortColumns sortTerms;
  std::optional<TRowFilter> filter;
  int masterColumn = -1;
  TStoredRows rows;
  TSortedRecords sorted;  // for a detail, with where each card's rows run
  std::exception_ptr failure;
};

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
    // Comes first: it gives the fields their column numbers and fills columns_, which OpenTable
    // takes below and which the sort terms, filter and master column refer to.
    BindColumns(columns);
    read->sortTerms = SortColumns(SortText());
    if (filtered_) read->filter = CompileFilter(filter_);
    read->masterColumn = MasterColumn();
    read->table = read->connection->OpenTable(TableName, columns_, History);
  } catch (...) {
    // The new connection closes with `read`, and pending_ is still null, so a later Open starts
    // afresh.
    UnbindColumns();
    throw;
  }
  pending_ = std::move(read);
}

void TDataSet::ReadAside() noexcept {
  if (!pending_) return;
  TPendingRead& read = *pending_;
  try {
    read.rows = ReadRows(*read.table, std::move(read.sortTerms));
    // A detail finds its card's rows through the runs; made here, they cost the opening
    // one pass over the sorted keys, where the first move would read the rows at random.
    read.sorted = SortRecords(read.rows, read.masterColumn >= 0);
  } catch (...) {
    // Rethrown by TakeRead on the data set's own thread.
    read.failure = std::current_exception();
  }
}

void TDataSet::TakeRead() {
  if (!pending_) return;
  // Taken out of pending_ at once, so that whichever way this ends no read is left pending; on
  // failure the connection closes with it.
  const std::unique_ptr<TPendingRead> read = std::move(pending_);
  if (read->failure) {
    UnbindColumns();
    std::rethrow_exception(read->failure);
  }
  connection_ = std::move(read->connection);
  table_ = std::move(read->table);
  // The filter was compiled when the read was prepared; it applies while the filter is on.
  view_.SetFilter(filtered_ ? std::move(read->filter) : std::nullopt);
  view_.FollowMaster(read->masterColumn);
  TakeRows(std::move(read->rows), std::move(read->sorted));
  // Active() is true from here on, so the controls notified below can already read values.
  state_ = dsBrowse;
  // No key has been taken from the master yet: the view starts on a Null key, and MasterChanged
  // below brings the master's current one.
  masterApplied_ = false;
  view_.SetMasterKey(QVariant());
  RebuildView(std::nullopt);
  Notify(TDataEvent::deActiveChange);
  if (masterLink_) MasterChanged(false);
}

void TDataSet::Close() {
  // A read that was prepared but not taken leaves the state inactive, so it has to be dropped
  // before the Active() check returns.
  if (pending_) {
    pending_.reset();
    UnbindColumns();
  }
  if (!Active()) return;
  // Set before anything is freed, so that FieldValue and DisplayValue answer Null from here on
  // instead of reaching for rows.
  state_ = dsInactive;
  // The table belongs to the connection and must go before it.
  table_.reset();
  connection_.reset();
  TakeRows(TStoredRows(), {});
  cursor_.Clear();
  edit_.Clear();
  // Fields made from the table's columns are destroyed here, before the controls are told, so a
  // handler must not use a TField pointer it kept from them.
  UnbindColumns();
  Notify(TDataEvent::deActiveChange);
}

void TDataSet::UnbindColumns() {
  // Declared fields belong to the data set's settings and outlive a close or a failed opening.
  if (fieldsDeclared_) return;
  fieldList_.clear();
  fields_.clear();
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
  // columns_ follows the order of the fields, not that of the table, and column_ indexes it. For a
  // table A, B, C with declared fields C and A, columns_ is C, A, and the fields get 0 and 1.
  columns_.clear();
  for (TField* f : fieldList_) {
    // A lookup field takes no place in columns_, so after one a field's index in fieldList_ and
    // its column_ differ.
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

TStoredRows TDataSet::ReadRows(TStoreTable& table, TSortColumns sortTerms) const {
  // A large table is decoded beside its reading, on a core the other tables' reads leave
  // free: a thread and a copy of every cell buy back most of its decoding's time.
  constexpr qint64 kPipedRows = 500000;
  constexpr int kLeastCoresForPipes = 4;
  TStoredRows rows(ColumnCount());
  const qint64 count = table.RowsToReserve();
  rows.Reserve(count);
  TStoredRowsFiller filler(rows);
  // Both conditions must hold: a smaller table, or a machine with fewer cores, is decoded directly
  // into the rows by the reading thread.
  if (count >= kPipedRows && QThread::idealThreadCount() >= kLeastCoresForPipes) {
    TCellPipe pipe(filler);
    table.ReadCells(pipe);
    pipe.Finish();
  } else {
    table.ReadCells(filler);
  }
  // Given once all cells are in, since the sort keys are made from the cells.
  rows.SetSortTerms(std::move(sortTerms));
  return rows;
}

TStoredRows TDataSet::ReadRowsAgain(TSortColumns sortTerms) {
  // The new rows are read beside the rows held: the sort keys are freed for them to use.
  rows_.DropDerived();
  try {
    return ReadRows(*table_, std::move(sortTerms));
  } catch (...) {
    // ReadRows fills rows of its own and leaves rows_ untouched, so the dropped keys are all there
    // is to restore.
    rows_.RebuildSortKeys();
    throw;
  }
}

// view_ refers to rows_ for good, so the new rows are moved into the same object, and their order
// is replaced with them: the old order's record numbers mean nothing in the new rows.
void TDataSet::TakeRows(TStoredRows rows, TSortedRecords sorted) {
  rows_ = std::move(rows);
  view_.TakeOrder(std::move(sorted));
}

// ---------------------------------------------------------------- notifying

void TDataSet::AddDataSource(TDataSource* source) { sources_.push_back(source); }

void TDataSet::RemoveDataSource(TDataSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void TDataSet::Notify(TDataEvent event, TField* field) {
  // These three events ask the controls to act (hand over an edit, settle, take the focus) rather
  // than to redraw, so they go out even while controls are disabled. Otherwise a post under
  // DisableControls would miss what was typed.
  const bool display = event != TDataEvent::deUpdateRecord && event != TDataEvent::deCheckBrowseMode &&
                       event != TDataEvent::deFocusControl;
  if (display && disableCount_ > 0) return;
  bool handled = false;
  // Goes over a copy, because a handler may attach or detach a source and so change sources_
  // during the loop.
  for (TDataSource* source : std::vector<TDataSource*>(sources_)) source->DataEvent(event, field, &handled);
}

void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  Notify(TDataEvent::deUpdateState);
}

// The links hear of the move before the event handler does. AfterScroll is raised even while
// controls are disabled, as the count is tested in Notify alone.
void TDataSet::Scrolled() {
  Notify(TDataEvent::deDataSetScroll);
  if (AfterScroll) AfterScroll(this);
}

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls() {
  // A call without a matching DisableControls is ignored. With nested calls the count going from 2
  // to 1 stays silent, and from 1 to 0 refreshes the controls.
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
  if (!Editing()) throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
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

// Turns the cursor's position, which counts rows of the view, into a record number of rows_; the
// two differ as soon as rows are sorted or filtered.
int TDataSet::CurrentRecord() const {
  const int pos = cursor_.Position();
  return pos >= 0 && pos < view_.Count() ? view_.RecordAt(pos) : -1;
}

QVariant TDataSet::FieldValue(const TField* field) const {
  if (!Active()) return QVariant();
  if (field->FieldKind() == TFieldKind::fkLookup) {
    const TField* key = FindField(field->KeyFields);
    // The key is read through FieldValue too, so while editing the lookup follows the key just
    // entered, before it is posted.
    return key ? field->LookupResult(FieldValue(key)) : QVariant();
  }
  // A new row has no record in rows_ yet, so its values can come from the buffer alone.
  if (Editing()) return edit_.Value(field->column_);
  const int record = CurrentRecord();
  return record < 0 ? QVariant() : StoredValue(record, field->column_);
}

void TDataSet::SetFieldValue(TField* field, const QVariant& value) {
  CheckEditing();
  if (field->FieldKind() == TFieldKind::fkLookup)
    throw EDatabaseError(Worded("Field '%1' cannot be modified", "Поле «%1» нельзя изменить").arg(field->FieldName()));
  if (field->ReadOnly()) throw EDatabaseError(Worded("Field '%1' cannot be modified", "Поле «%1» нельзя изменить").arg(field->FieldName()));
  field->CheckNotForeign();
  // The checks and the conversion come before the buffer is changed, so when one of them throws,
  // the pending row keeps its old value and no control is told.
  edit_.SetValue(field->column_, NormalizedValue(field, value));
  Notify(TDataEvent::deRecordChange, field);
}

QVariant TDataSet::Lookup(const QString& keyField, const QVariant& key, const QString& resultField) const {
  if (!Active() || !key.isValid()) return QVariant();
  const TField* keyF = FindField(keyField);
  const TField* resultF = FindField(resultField);
  if (!keyF || !resultF || keyF->column_ < 0 || resultF->column_ < 0) return QVariant();
  // Searches the rows held, not the view, so a row hidden by the filter or the master is still
  // found; values pending in edit_ are not seen.
  const int record = rows_.Find(keyF->column_, key);
  return record < 0 ? QVariant() : StoredValue(record, resultF->column_);
}

int TDataSet::RecordCount() const {
  CheckActive();
  return view_.Count();
}

int TDataSet::StoredRecordCount() const {
  CheckActive();
  return int(view_.Order().size());
}

int TDataSet::RecNo() const {
  if (!Active() || state_ == dsInsert || cursor_.Position() < 0) return -1;
  return cursor_.Position() + 1;
}

// ---------------------------------------------------------------- moving

void TDataSet::MoveTo(int viewPos) {
  // Scrolled follows even when the cursor ends on the row it was on, so AfterScroll handlers must
  // expect repeats.
  cursor_.StandOn(viewPos, view_.Count());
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
  cursor_.StandOnLast(view_.Count());
  Scrolled();
}

void TDataSet::MoveBy(int distance) {
  CheckActive();
  CheckBrowseMode();
  // The count is read after CheckBrowseMode, since settling may post or cancel a row and change
  // how many the view shows.
  cursor_.Step(distance, view_.Count());
  Scrolled();
}

void TDataSet::Next() { MoveBy(1); }

void TDataSet::Prior() { MoveBy(-1); }

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  CheckBrowseMode();
  MoveTo(recNo - 1);
}

bool TDataSet::Locate(const QString& fieldName, const QVariant& value) {
  CheckActive();
  // Settles even when the search then finds nothing: a false result means no move, not that a
  // pending change was left alone.
  CheckBrowseMode();
  const TField* field = FieldByName(fieldName);
  // A lookup field has no stored column to search, so it gives false, while an unknown name throws
  // in FieldByName.
  const int record = field->column_ < 0 ? -1 : rows_.Find(field->column_, value);
  const int pos = record < 0 ? -1 : view_.PositionOf(record);
  if (pos < 0) return false;
  MoveTo(pos);
  return true;
}

// ---------------------------------------------------------------- displayed rows

int TDataSet::DisplayRowCount() const {
  if (!Active()) return 0;
  return view_.Count() + (state_ == dsInsert ? 1 : 0);
}

int TDataSet::DisplayCurrentRow() const {
  if (!Active()) return -1;
  return state_ == dsInsert ? edit_.InsertPos() : cursor_.Position();
}

QVariant TDataSet::DisplayValue(int row, const TField* field) const {
  if (!Active() || row < 0 || row >= DisplayRowCount()) return QVariant();
  const int insertPos = edit_.InsertPos();
  // The pending row is the inserted one, at its own displayed place, or the edited one, at the
  // cursor.
  const bool pending = (state_ == dsInsert && row == insertPos) || (state_ == dsEdit && row == cursor_.Position());
  if (field->FieldKind() == TFieldKind::fkLookup) {
    const TField* key = FindField(field->KeyFields);
    // Asks for the key in the same displayed row, so a lookup in the pending row shows the result
    // for the key being edited.
    return key ? field->LookupResult(DisplayValue(row, key)) : QVariant();
  }
  if (pending) return edit_.Value(field->column_);
  // Rows below the new one are shifted by one. With a new row at 2, displayed row 1 is view row 1,
  // row 2 comes from the buffer, and row 3 is view row 2.
  const int viewRow = state_ == dsInsert && row > insertPos ? row - 1 : row;
  return StoredValue(view_.RecordAt(viewRow), field->column_);
}

void TDataSet::MoveToDisplayRow(int row) {
  CheckActive();
  // Choosing the row that is already current settles nothing, so a pending edit goes on.
  if (row == DisplayCurrentRow()) return;
  int target = row;
  // The new row is not in the view: with it at 2, displayed row 4 is view row 3.
  if (state_ == dsInsert && row > edit_.InsertPos()) --target;
  // The record is noted before settling, because a post may re-sort or filter the view and leave
  // `target` pointing at another row.
  const int targetRecord = target >= 0 && target < view_.Count() ? view_.RecordAt(target) : -1;
  CheckBrowseMode();
  const int found = targetRecord >= 0 ? view_.PositionOf(targetRecord) : -1;
  // When the record is no longer shown, or there was none at that place, the move goes to the
  // position instead.
  MoveTo(found >= 0 ? found : target);
}
