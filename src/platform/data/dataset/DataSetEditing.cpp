// Editing a data set: starting, gathering, posting, cancelling and deleting rows.
#include "DataSet.h"

#include "DateText.h"
#include "Exceptions.h"
#include "FieldValues.h"
#include "SortOrder.h"
#include "Store.h"
#include "Wording.h"

#include <algorithm>

// Moves a data set between browsing, editing and inserting. A change gathers in the buffer edit_,
// goes to the store through table_, then into the rows held in rows_, and last into the shown
// order of view_. Because the store is written first, a refusal there leaves the rows held as they
// were. Operations that need a settled set, such as starting a new row or rereading, pass through
// CheckBrowseMode, which posts or cancels whatever is pending.
void TDataSet::Edit() {
  CheckActive();
  if (Editing()) return;
  if (view_.Empty()) {
    Insert();
    return;
  }
  Notify(TDataEvent::deCheckBrowseMode);
  edit_.BeginEdit(rows_.Values(CurrentRecord()));
  SetState(dsEdit);
}

void TDataSet::Insert() { BeginNewRow(-1); }

void TDataSet::Append() { BeginNewRow(view_.Count()); }

// A negative displayPos means above the current row; any other value is a display position, capped
// at the row count. With 5 rows and the cursor at 2, Insert yields 2 and Append yields 5. On an
// empty view the position is at least 0.
void TDataSet::BeginNewRow(int displayPos) {
  CheckActive();
  CheckBrowseMode();
  if (BeforeInsert) BeforeInsert(this);
  // The handler may have moved the focus, and a control's leave handling may have edited.
  if (state_ != dsBrowse) CheckBrowseMode();
  // Read only now, because settling a pending change above may post it, and posting rebuilds the
  // view and can move the cursor.
  const int pos = cursor_.Position();
  edit_.BeginInsert(NewRowValues(), displayPos < 0 ? std::max(pos, 0) : std::min(displayPos, view_.Count()));
  cursor_.OnNewRow();
  state_ = dsInsert;
  Notify(TDataEvent::deDataSetChange);
  Notify(TDataEvent::deUpdateState);
  if (AfterInsert) AfterInsert(this);
  if (AfterScroll) AfterScroll(this);
}

QVector<QVariant> TDataSet::NewRowValues() const {
  QVector<QVariant> values(ColumnCount());
  if (masterLink_) {
    // The master's current key goes into the field of the first index term, or into the field
    // named by masterFields_ when there are no terms, so the new row starts out tied to that
    // master row. An unknown field or a lookup field (column_ -1) leaves every value Null.
    const auto terms = ParseSortTerms(indexFieldNames_);
    const TField* key = FindField(terms.empty() ? masterFields_ : terms.front().field);
    if (key && key->column_ >= 0) values[key->column_] = MasterValue();
  }
  return values;
}

void TDataSet::UpdateRecord() {
  CheckEditing();
  Notify(TDataEvent::deUpdateRecord);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // Sent before the Editing test, so the links hear it even when this set itself is only browsing.
  Notify(TDataEvent::deCheckBrowseMode);
  if (!Editing()) return;
  // Gathering must come before Modified is asked: links write their edits to the buffer in this
  // step, and without it such an edit would be cancelled as untouched.
  UpdateRecord();
  if (edit_.Modified()) Post();
  else Cancel();
}

void TDataSet::Post() {
  CheckEditing();
  Notify(TDataEvent::deCheckBrowseMode);
  UpdateRecord();
  int record = -1;
  if (state_ == dsInsert) {
    QVector<QVariant> values = edit_.Values();
    const qint64 rowId = table_->Insert(values);
    record = rows_.Append(rowId, values);
    // In table order the new row stays before the row it was inserted above.
    const int insertPos = edit_.InsertPos();
    // With 5 rows shown, insert position 2 passes the record now at 2 as the neighbour to stand
    // before. Position 5, from Append, fails the range test and passes -1, meaning no neighbour.
    view_.Place(record, insertPos >= 0 && insertPos < view_.Count() ? view_.RecordAt(insertPos) : -1);
  } else {
    record = CurrentRecord();
    if (edit_.Modified()) {
      // The row comes back as now stored, with what others changed in the columns left alone.
      QVector<QVariant> stored = edit_.Values();
      try {
        table_->Update(rows_.RowId(record), rows_.Values(record), stored);
      } catch (...) {
        // The exception leaves state_ at dsEdit, so the user can correct the row and post again.
        // The mark makes a later Cancel reread the row, since the values held may no longer match
        // the store.
        edit_.MarkRefused();
        throw;
      }
      rows_.SetValues(record, stored);
      view_.Place(record);
    }
  }
  edit_.Clear();
  // The posted row stays current if the view still shows it; when the filter or the master
  // restriction hides it, the cursor goes to the first row.
  RebuildView(record);
  state_ = dsBrowse;
  Notify(TDataEvent::deDataSetChange);
  Notify(TDataEvent::deUpdateState);
  if (AfterPost) AfterPost(this);
}

void TDataSet::Cancel() {
  CheckActive();
  if (!Editing()) return;
  // The details are not asked to settle: a cancel leaves their pending changes as they are.
  const bool wasInserting = state_ == dsInsert;
  // Both flags are taken before the buffer and the state are reset, because afterwards neither
  // question could be answered.
  const bool reread = state_ == dsEdit && edit_.Refused();
  edit_.Clear();
  cursor_.StandOn(cursor_.Position(), view_.Count());
  state_ = dsBrowse;
  Notify(TDataEvent::deDataSetChange);
  Notify(TDataEvent::deUpdateState);
  if (wasInserting && AfterScroll) AfterScroll(this);
  // Comes last, with the set already browsing: the reread can drop the row, move the cursor and
  // notify the links again.
  if (reread) RereadCurrentRecord();
}

void TDataSet::RereadCurrentRecord() {
  const int record = CurrentRecord();
  QVector<QVariant> values(ColumnCount());
  bool stored = true;
  try {
    stored = table_->ReadRow(rows_.RowId(record), values);
  } catch (const EDatabaseError&) {
    // The store cannot say (a damaged file, a lost server): the row keeps the values held.
    return;
  }
  // False means the row is gone from the store, so it leaves the view as a deleted row would. That
  // differs from the exception above, after which nothing is changed.
  if (!stored) {
    DropCurrentRecord();
    Notify(TDataEvent::deDataSetChange);
    Scrolled();
    return;
  }
  rows_.SetValues(record, values);
  view_.Place(record);
  RebuildView(record);
  Notify(TDataEvent::deDataSetChange);
  // The stored values may no longer pass the filter or the master restriction.
  if (CurrentRecord() != record) Scrolled();
}

void TDataSet::DropCurrentRecord() {
  const int record = CurrentRecord();
  // The record is marked rather than erased, so the indexes of all other records stay valid. The
  // cursor keeps its position number: after dropping the row at position 2 of 5, the row that was
  // at 3 is current.
  rows_.MarkDeleted(record);
  view_.Remove(record);
  cursor_.StandOn(cursor_.Position(), view_.Count());
}

void TDataSet::Delete() {
  CheckActive();
  // A row being inserted has not reached the store, so cancelling it is the whole deletion.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (view_.Empty()) throw EDatabaseError(Worded("Cannot perform this operation on an empty dataset", "В наборе данных нет ни одной записи: действие невозможно"));
  Notify(TDataEvent::deCheckBrowseMode);
  const int record = CurrentRecord();
  // Passes the values held, not the edit buffer. Edits pending on this row are not gathered and
  // are discarded below, but only once the store has accepted the delete.
  table_->Delete(rows_.RowId(record), rows_.Values(record));
  DropCurrentRecord();
  edit_.Clear();
  state_ = dsBrowse;
  Notify(TDataEvent::deDataSetChange);
  Notify(TDataEvent::deUpdateState);
  Scrolled();
}

// Stores a row in one step without entering dsInsert. Values are matched to fields by position:
// with three fields and two values the third stays Null, and surplus values are ignored. Lookup
// fields, read-only fields and Null values are skipped. The result has one entry per field, Null
// for lookups.
QVariantList TDataSet::AppendRecord(const QVariantList& values) {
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
      // Thrown before table_->Insert, so an unreadable date stores nothing.
      if (!date) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(values[i].toString()));
      row[f->column_] = QVariant(*date);
    } else {
      row[f->column_] = NormalizedValue(f, values[i]);
    }
  }
  const qint64 rowId = table_->Insert(row);
  const int record = rows_.Append(rowId, row);
  view_.Place(record);
  RebuildView(record);
  Notify(TDataEvent::deDataSetChange);
  QVariantList stored;
  for (const TField* f : fieldList_) stored.append(f->column_ < 0 ? QVariant() : StoredValue(record, f->column_));
  return stored;
}

void TDataSet::Requery() {
  CheckActive();
  CheckBrowseMode();
  // Reading and sorting finish before TakeRows replaces anything, so a failed read leaves the
  // present rows in place. Record indexes are new afterwards, which is why no record is kept and
  // the cursor returns to the first row.
  TStoredRows rows = ReadRowsAgain(rows_.SortTerms());
  TSortedRecords sorted = SortRecords(rows, view_.FollowsMaster());
  TakeRows(std::move(rows), std::move(sorted));
  RebuildView(std::nullopt);
  Notify(TDataEvent::deDataSetChange);
  Scrolled();
}

// Updates the rows already held, matched by row id, and does not add new ones. Holding ids 1, 2, 3
// while the store has 1, 3, 4 gives fresh values for 1 and 3, marks 2 deleted and leaves 4 out
// until a Requery.
void TDataSet::Refresh() {
  CheckActive();
  CheckBrowseMode();
  const int current = CurrentRecord();
  const TStoredRows stored = ReadRowsAgain({});
  std::unordered_map<qint64, int> storedRecord;
  for (int r = 0; r < stored.Count(); ++r) storedRecord.emplace(stored.RowId(r), r);
  // The rows held keep their record indexes; one gone from the store is marked deleted.
  TStoredRows rows(ColumnCount());
  rows.Reserve(rows_.Count());
  for (int r = 0; r < rows_.Count(); ++r) {
    const auto found = storedRecord.find(rows_.RowId(r));
    QVector<QVariant> values = found == storedRecord.end() ? rows_.Values(r) : stored.Values(found->second);
    rows.Append(rows_.RowId(r), values);
    if (rows_.Deleted(r) || found == storedRecord.end()) rows.MarkDeleted(r);
  }
  rows.SetSortTerms(rows_.SortTerms());
  TSortedRecords sorted = SortRecords(rows, view_.FollowsMaster());
  TakeRows(std::move(rows), std::move(sorted));
  // The index taken before the reread is still valid because the rows were copied in the same
  // order. If that row is now deleted, the cursor goes to the first row.
  RebuildView(current >= 0 && !rows_.Deleted(current) ? std::optional<int>(current) : std::nullopt);
  Notify(TDataEvent::deDataSetChange);
}
