#pragma once

#include "ChangeHistory.h"
#include "EditBuffer.h"
#include "Field.h"
#include "RowCursor.h"
#include "RowView.h"
#include "SortColumn.h"
#include "Store.h"
#include "StoredRows.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDataSource;
class TMasterDataLink;
class TStoreConnection;
class TStoreTable;


// The states of a data set: closed, browsing, editing the current row, inserting a new one.
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a data set tells its data sources (and so its links).
enum class TDataEvent {
  deActiveChange,
  deDataSetChange,
  deDataSetScroll,
  deRecordChange,
  deUpdateState,
  deUpdateRecord,
  deCheckBrowseMode,
  deFocusControl
};

// One table read into memory, with a current row and a state: the state machine over a
// few parts, each keeping its own rule. The rows are held with their values as stored
// (TStoredRows); the view (TRowView) is which of them pass the filter and the master
// restriction, in sort order; the cursor (TRowCursor) is the current row among those and
// the flags of the ends; the edit buffer (TEditBuffer) is the pending row. Opening, Requery and Refresh read the
// rows aside and take them only once the whole read succeeded: a failed read leaves the
// rows, the position and the state as they were. Every post and delete is written to the
// store at once.
// Leaving a row with a pending change gathers the controls' edits, then posts the row when a
// value changed and cancels it otherwise. Errors are EDatabaseError (and the conversion
// errors of fields); a failed operation leaves the state as it was.
class TDataSet : public QObject {
 public:
  // `owner` is the Qt parent (the window).
  explicit TDataSet(QObject* owner = nullptr);
  ~TDataSet() override;

  // --- Settings, made before Open. ---
  // The connection string the data set opens its own connection from.
  QString ConnectionString;
  // The table read whole.
  QString TableName;
  // How the writes of the table are recorded in the store's table of changes; nothing
  // recorded by default. Takes effect at the next Open.
  TChangeHistory History;
  // Declares a field (taking ownership); fields are the declared ones in declaration order,
  // or, when none is declared, every column of the table.
  template <class F, class... Args>
  F* AddField(Args&&... args) {
    auto field = std::make_unique<F>(std::forward<Args>(args)...);
    F* raw = field.get();
    AdoptField(std::move(field));
    return raw;
  }
  // Sort order as "Field ASC; Field2 ASC"; applied at once when open. Refuses an unknown
  // or lookup field before anything changes.
  void SetIndexFieldNames(const QString& names);
  QString IndexFieldNames() const { return indexFieldNames_; }
  // Sort order as "Field DESC, Field2", taking the place of IndexFieldNames while not
  // empty; applied at once when open, the current row kept. Refuses as SetIndexFieldNames.
  void SetSort(const QString& sort);
  QString Sort() const { return sort_; }
  // The filter expression; used while Filtered is on.
  void SetFilter(const QString& filter);
  QString Filter() const { return filter_; }
  void SetFiltered(bool filtered);
  bool Filtered() const { return filtered_; }
  // Restricts the rows to those whose `masterFields` equal the current row of `source`'s data set.
  void SetMasterSource(TDataSource* source);
  void SetMasterFields(const QString& fields) { masterFields_ = fields; }
  QString MasterFields() const { return masterFields_; }

  // --- Opening. ---
  // Opens the connection, checks the fields, the sort order, the filter and the master
  // field against the table and reads every row; tells the controls only once open. When
  // a step fails the data set stays closed.
  void Open();
  // Closes without saving; a pending change is lost. A read prepared and not yet taken is dropped.
  void Close();
  bool Active() const { return state_ != dsInactive; }
  TDataSetState State() const { return state_; }

  // --- Opening in three steps, so that several data sets read their tables at once
  // (OpenDataSetsInParallel); Open runs the three in a row. ---
  // On the data set's own thread: opens the connection (the login box may be asked) and
  // checks the fields, the sort order, the filter and the master field against the table.
  // Throws as Open does, and the data set then stays closed with nothing set aside.
  void PrepareRead();
  // On any thread, after PrepareRead succeeded: reads every row and its sort keys aside.
  // Touches only what PrepareRead set aside (its connection among it), so other data sets
  // may read on other threads meanwhile. Never throws: a failure is kept for TakeRead.
  void ReadAside() noexcept;
  // On the data set's own thread, after ReadAside: opens on the rows read and tells the
  // controls, as Open does; or throws the failure of the read and stays closed.
  void TakeRead();
  // True while open on a connection that can only read; every post and delete then fails.
  bool ReadOnly() const { return connection_ && connection_->ReadOnly(); }

  // --- Fields. ---
  const std::vector<TField*>& Fields() const { return fieldList_; }
  // The field named `name` (case-insensitive); throws "Field 'name' not found".
  TField* FieldByName(const QString& name) const;
  // The field named `name`, or null.
  TField* FindField(const QString& name) const;

  // --- Moving. Each first settles a pending change. ---
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves by `distance` rows (negative backwards), stopping at the ends.
  void MoveBy(int distance);
  // True after a move past the last row, or with no row.
  bool Eof() const { return cursor_.Eof(); }
  // True after a move before the first row, or at First, or with no row.
  bool Bof() const { return cursor_.Bof(); }
  // Number of rows shown now (after filter and master link; a new row not counted).
  int RecordCount() const;
  // Number of rows read, whatever the filter and the master link.
  int StoredRecordCount() const;
  // Position of the current row among them, from 1; -1 with no row or while inserting.
  int RecNo() const;
  // Moves to row `recNo` (from 1).
  void SetRecNo(int recNo);
  // Moves to the row shown whose field `fieldName` holds `value`; false, and no move,
  // when no row shown holds it.
  bool Locate(const QString& fieldName, const QVariant& value);

  // --- Editing. ---
  // Starts editing the current row (inserts when there is none).
  void Edit();
  // Starts a new empty row at the current position.
  void Insert();
  // Starts a new empty row after the last one.
  void Append();
  // Gathers, writes the pending change to the store and returns to browse.
  void Post();
  // Drops the pending change and returns to browse; needs nothing from the store. A detail
  // keeps its own pending change unless the row it follows changes (a new row cancelled).
  // After a post of the row was refused (another workstation changed or deleted it), the
  // row is read again from the store, so its stored values show (or it goes, when
  // deleted); when that read fails, the row shows the values held.
  void Cancel();
  // Deletes the current row in the store (a new row is cancelled instead).
  void Delete();
  // Adds a whole row at once from `values` in field order (missing values are Null; text
  // for a date field is read as a date) and posts it, without gathering. Returns the row
  // as stored, in field order, with the key the store gave it.
  QVariantList AppendRecord(const QVariantList& values);
  // The gathering step: every link writes its pending edit, then OnUpdateData is raised.
  void UpdateRecord();
  // Settles a pending change: gathers, then posts when modified and cancels otherwise.
  void CheckBrowseMode();
  // True when a value of the pending row was changed.
  bool Modified() const { return edit_.Modified(); }
  // Settles a pending change, reads the whole table again and goes to the first row; when
  // the read fails, the rows held and the current row stay.
  void Requery();
  // Settles a pending change and re-reads the values of the rows held; keeps the position.
  // When the read fails, the rows held stay.
  void Refresh();

  // --- Controls. ---
  // Suspends notifying the controls (nestable); EnableControls ends it and refreshes them.
  void DisableControls();
  void EnableControls();

  // --- Events, each given this data set. ---
  std::function<void(TDataSet*)> BeforeInsert;
  std::function<void(TDataSet*)> AfterInsert;
  std::function<void(TDataSet*)> AfterPost;
  std::function<void(TDataSet*)> AfterScroll;

  // --- What grids need: the rows as displayed, a new row included at its place. ---
  // Number of rows a grid shows (RecordCount, plus the new row while inserting).
  int DisplayRowCount() const;
  // The displayed row that is current; -1 with none.
  int DisplayCurrentRow() const;
  // The value of `field` in displayed row `row`.
  QVariant DisplayValue(int row, const TField* field) const;
  // Makes displayed row `row` current, settling a pending change first.
  void MoveToDisplayRow(int row);

  // --- What fields and lookups need. ---
  QVariant FieldValue(const TField* field) const;
  void SetFieldValue(TField* field, const QVariant& value);
  // The `resultField` of the first row, in table order, whose `keyField` equals `key`; Null
  // when none (a Null key or a blob equals none).
  QVariant Lookup(const QString& keyField, const QVariant& key, const QString& resultField) const;
  // Asks the controls to focus `field`.
  void FocusControl(TField* field);

 private:
  friend class TDataSource;
  friend class TMasterDataLink;

  void AdoptField(std::unique_ptr<TField> field);
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);

  void CheckActive() const;
  void CheckEditing() const;
  bool Editing() const { return state_ == dsEdit || state_ == dsInsert; }
  void Notify(TDataEvent event, TField* field = nullptr);
  void SetState(TDataSetState state);
  void Scrolled();

  QString SortText() const { return sort_.isEmpty() ? indexFieldNames_ : sort_; }
  void ChangeSort(const QString& indexFieldNames, const QString& sort);
  // The sort order's terms resolved to stored columns; throws for an unknown or lookup field.
  TSortColumns SortColumns(const QString& order) const;
  // The stored column of the master field; -1 without a master.
  int MasterColumn() const;
  // What PrepareRead sets aside for ReadAside and TakeRead.
  struct TPendingRead;
  void BindColumns(const QVector<TStoreColumn>& columns);
  void UnbindColumns();
  // Reads every row of `table`, into new rows sorted by `sortTerms`.
  TStoredRows ReadRows(TStoreTable& table, TSortColumns sortTerms) const;
  // ReadRows through the data set's connection for Requery and Refresh, for rows that
  // replace the rows held. Their sort keys are dropped first, so the read can use that
  // memory; when the read fails they are computed again and the rows held are as they were.
  TStoredRows ReadRowsAgain(TSortColumns sortTerms);
  // Takes `rows` and their live records sorted (computed before, so nothing is left to fail).
  void TakeRows(TStoredRows rows, TSortedRecords sorted);
  int ColumnCount() const { return int(columns_.size()); }
  QVariant StoredValue(int record, int column) const { return rows_.Value(record, column); }
  // The record of the current row; -1 with none.
  int CurrentRecord() const;

  // Makes the rows shown again and stands on `keepRecord` when it is shown, else on the first.
  void RebuildView(std::optional<int> keepRecord);
  TRowFilter CompileFilter(const QString& filter) const;
  void MoveTo(int viewPos);
  void BeginNewRow(int displayPos);
  // The values of a new row: Null, and the master's key in the field that links to it.
  QVector<QVariant> NewRowValues() const;
  // Takes the current row's values from the store again; drops the row when it is gone,
  // and keeps the values held when the store fails to read it.
  void RereadCurrentRecord();
  // Removes the current row from the rows and the view (it was deleted).
  void DropCurrentRecord();
  void MasterChanged(bool settle);
  QVariant MasterValue() const;

  TDataSetState state_ = dsInactive;
  std::unique_ptr<TStoreConnection> connection_;
  std::unique_ptr<TStoreTable> table_;  // the table read and written, of connection_
  std::unique_ptr<TPendingRead> pending_;
  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<TField*> fieldList_;
  bool fieldsDeclared_ = false;
  QVector<TStoreColumn> columns_;

  TStoredRows rows_;
  TRowView view_{rows_};
  TRowCursor cursor_;
  TEditBuffer edit_;

  QString indexFieldNames_, sort_;
  QString filter_;
  bool filtered_ = false;

  QString masterFields_;
  std::unique_ptr<TMasterDataLink> masterLink_;
  bool masterApplied_ = false;  // the view holds a key taken from the master since opening

  std::vector<TDataSource*> sources_;
  int disableCount_ = 0;
};

// The data set that reads one table of the database.
class TADOTable : public TDataSet {
 public:
  using TDataSet::TDataSet;
};
