#pragma once

#include <QColor>
#include <QTableView>
#include <functional>
#include <memory>

#include "DBGridColumns.h"
#include "KeyDown.h"
#include "Object.h"

class TDataSet;
class TDataSource;
class TField;
class TGridDataLink;
class TGridDelegate;
class TGridModel;
class TInplaceEditor;

// A data grid: a table of the records of one data set, a column per TColumn, with a title
// row and a record indicator, edited in place. The keys are the desktop grid's: arrows
// and Tab move (Down on the last row and Tab in its last cell append a row), Ctrl+Tab and
// Ctrl+Shift+Tab leave for the next and previous control of the window, Insert
// inserts, Ctrl+Delete deletes after "Delete record?", Esc reverts the cell and then the
// row, typing opens the editor, F2 and Enter toggle it. Leaving the grid drops a new row
// nothing was typed into, or else writes the editor's text, before OnExit. A read-only
// grid edits, inserts and deletes nothing. Every entry from Qt runs through the guard.
class TDBGrid : public QTableView {
  Q_OBJECT

 public:
  // An empty grid in `parent`, white, bound to nothing.
  explicit TDBGrid(QWidget* parent = nullptr);
  ~TDBGrid() override;

  // Shows the data set of `source`; null shows nothing.
  void SetDataSource(TDataSource* source);
  // The data source shown, or null.
  TDataSource* DataSource() const;
  // The data set behind the data source, or null.
  TDataSet* DataSet() const;

  // The columns, left to right.
  TDBGridColumns* Columns() const { return columns_.get(); }
  // The selected column's index from 0; -1 without columns.
  int SelectedIndex() const;
  // Selects column `index` in the current row, writing a text typed into the editor
  // first (a refused text throws, and the selection stays).
  void SetSelectedIndex(int index);
  // The field of the selected column, or null.
  TField* SelectedField() const;

  // True when the grid edits, inserts and deletes nothing.
  bool ReadOnly() const { return readOnly_; }
  // Makes the grid read-only (closing its editor) or editable.
  void SetReadOnly(bool readOnly);
  // The background of the cells whose column has no colour.
  QColor Color() const;
  // Paints the cells without a column colour in `color`.
  void SetColor(const QColor& color);

  // True while the in-place editor is open.
  bool EditorMode() const;
  // Opens the editor on the selected cell when it can be edited, or closes it after
  // writing a typed text (a refused text throws and leaves it open).
  void SetEditorMode(bool open);
  // The open in-place editor (a QLineEdit, or a QComboBox for a lookup field), or null.
  QWidget* InplaceEditor() const;
  // True when the cells of `column` can be edited: the grid and the column's field allow it
  // (for a lookup field, its key field and lookup list).
  bool CanEditColumn(int column) const;

  // Runs for every key before the grid acts on it, with the key's code; setting the code
  // to 0 makes the grid ignore the key.
  TKeyDownEvent OnKeyDown;
  // Runs for every character typed, Enter ('\r') included; setting it to 0 drops it.
  std::function<void(TObject* sender, QChar& key)> OnKeyPress;
  // Runs when the focus has left the grid for another control of the window.
  std::function<void(TObject* sender)> OnExit;
  // Runs on a click on a column's title.
  std::function<void(TColumn* column)> OnTitleClick;
  // Runs on a double click in the cells, after its first click moved there.
  std::function<void(TObject* sender)> OnDblClick;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void updateGeometries() override;

 private:
  friend class TGridDataLink;

  // What the data link tells.
  void LinkActiveChanged();
  void LinkDataSetChanged();
  void LinkDataSetScrolled();
  void LinkRecordChanged();
  void LinkEditingChanged();
  bool LinkFocusControl(TField* field);
  void ColumnsChanged();
  // A grid has no caption of its own: screen readers name it by its column titles, unless
  // the window gave it a name of its own.
  void NameAfterColumns();

  // Cells and layout.
  TDataSet* ActiveDataSet() const;
  TField* ColumnField(int column) const;
  bool CanModify() const;
  int CurrentRow() const;
  bool IsUntouchedNewRow() const;
  void Reload();
  void ApplyColumnWidths();
  void ApplyRowHeight();
  void ColumnResized(int column, int width);
  void SyncCurrentCell();
  void KeepTopRowWhole();
  void ShowIndicator();

  // The in-place editor.
  bool EditorKeyPress(const QKeyEvent& event);
  void ShowEditor();
  void HideEditor();
  void DropEditor();
  void WriteEditor();
  void StartEditingWith(const QString& text);

  // Keys and the mouse.
  bool HandleKey(const QKeyEvent& event, bool inEditor);
  bool CommandKey(int key, Qt::KeyboardModifiers shift, bool inEditor);
  bool TypedKey(const QString& typed, bool inEditor);
  void EnterKey();
  void EscapeKey();
  void MoveToColumn(int column);
  void NextRow();
  void PriorRow();
  void Tab(bool forward);
  void InsertRow();
  void DeleteRow();
  void MovePage(int direction);
  void MoveToVisibleEdge(bool bottom);
  void ClickCell(const QModelIndex& index, bool openEditor);
  void ClickIndicator(int row);

  // Focus.
  bool HasFocusWithin() const;
  void FocusLeft(Qt::FocusReason reason);
  void Leave();

  std::unique_ptr<TDBGridColumns> columns_;
  std::unique_ptr<TGridDataLink> link_;
  std::unique_ptr<TInplaceEditor> inplace_;
  TGridModel* model_;
  TGridDelegate* delegate_;
  int selectedIndex_ = 0;
  bool readOnly_ = false;
  bool focused_ = false;      // the grid or its editor has had the focus since the last exit
  bool focusedByClick_ = false;
  QString nameAfterColumns_;
  int indicatorRow_ = -1;
  bool layingOut_ = false;
};
