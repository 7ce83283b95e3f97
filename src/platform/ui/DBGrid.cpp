#include "DBGrid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "AccessibleControls.h"
#include "Application.h"
#include "Colors.h"
#include "ControlExit.h"
#include "DataSet.h"
#include "DataSource.h"
#include "FieldTyping.h"
#include "KeyDown.h"
#include "GridDataLink.h"
#include "GridDelegate.h"
#include "GridModel.h"
#include "InplaceEditor.h"
#include "KeyCodes.h"
#include "NextControl.h"

namespace {
constexpr int kRowPadding = 3;
constexpr int kIndicatorPadding = 8;
}  // namespace

TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent),
      columns_(std::make_unique<TDBGridColumns>(this, [this] {
  InstallAccessibleControls(); ColumnsChanged(); })),
      link_(std::make_unique<TGridDataLink>(this)),
      inplace_(std::make_unique<TInplaceEditor>(*link_, *columns_)),
      model_(new TGridModel(this)),
      delegate_(new TGridDelegate(this, *inplace_)) {
  inplace_->OnKeyPress = [this](const QKeyEvent& event) { return EditorKeyPress(event); };
  inplace_->OnFocusIn = [this] { focused_ = true; };
  inplace_->OnFocusOut = [this](Qt::FocusReason reason) { FocusLeft(reason); };
  setModel(model_);
  setItemDelegate(delegate_);
  setEditTriggers(NoEditTriggers);
  // One selected cell, the current one; header presses then select no row or column.
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectItems);
  setWordWrap(false);
  // A column wider than the grid still scrolls into view; rows scroll whole.
  setHorizontalScrollMode(ScrollPerPixel);
  setVerticalScrollMode(ScrollPerItem);
  QHeaderView* titles = horizontalHeader();
  QHeaderView* indicator = verticalHeader();
  titles->setSectionResizeMode(QHeaderView::Interactive);
  titles->setHighlightSections(false);
  titles->setSectionsMovable(false);
  indicator->setSectionResizeMode(QHeaderView::Fixed);
  indicator->setHighlightSections(false);
  connect(titles, &QHeaderView::sectionResized, this,
          [this](int column, int, int width) { Guarded([&] { ColumnResized(column, width); }); });
  connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
    Guarded([&] {
      if (OnTitleClick && column < columns_->Count()) OnTitleClick(columns_->Items(column));
    });
  });
  connect(indicator, &QHeaderView::sectionPressed, this, [this](int row) { Guarded([&] { ClickIndicator(row); }); });
  SetColor(clWhite);
  ApplyRowHeight();
}

TDBGrid::~TDBGrid() {
  // The editor and the link must not call back into a grid being taken apart.
  if (QWidget* editor = inplace_->Widget()) editor->removeEventFilter(delegate_);
  // Members are destroyed in reverse order, so without this the editor would go while the link
  // could still report to the grid.
  link_.reset();
}

// ---------------------------------------------------------------- binding and settings

void TDBGrid::SetDataSource(TDataSource* source) { link_->SetDataSource(source); }

TDataSource* TDBGrid::DataSource() const { return link_->DataSource(); }

TDataSet* TDBGrid::DataSet() const { return link_->DataSet(); }

// Null while the link is not active, so callers treat a closed data set like a missing one.
TDataSet* TDBGrid::ActiveDataSet() const { return link_->Active() ? link_->DataSet() : nullptr; }

int TDBGrid::SelectedIndex() const {
  const int count = columns_->Count();
  // The stored index is not corrected when columns go but limited on reading: a stored 5 with 3
  // columns gives 2.
  return count == 0 ? -1 : std::min(selectedIndex_, count - 1);
}

void TDBGrid::SetSelectedIndex(int index) {
  if (columns_->Count() == 0) {
    // Without columns the index is only remembered, and it takes effect once there are some.
    selectedIndex_ = std::max(index, 0);
    return;
  }
  MoveToColumn(index);
}

TField* TDBGrid::SelectedField() const { return ColumnField(SelectedIndex()); }

void TDBGrid::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  // Closes the editor without writing its text.
  if (readOnly_) DropEditor();
}

QColor TDBGrid::Color() const { return palette().color(QPalette::Base); }

void TDBGrid::SetColor(const QColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::Base, color);
  setPalette(p);
}

void TDBGrid::SetEditorMode(bool open) { open ? ShowEditor() : HideEditor(); }

bool TDBGrid::EditorMode() const { return inplace_->IsOpen(); }

QWidget* TDBGrid::InplaceEditor() const { return inplace_->Widget(); }

// ---------------------------------------------------------------- cells and layout

TField* TDBGrid::ColumnField(int column) const { return columns_->FieldAt(column); }

bool TDBGrid::CanModify() const { return !readOnly_ && ActiveDataSet(); }

bool TDBGrid::CanEditColumn(int column) const {
  const TField* field = ColumnField(column);
  if (!CanModify() || !field || field->ReadOnly()) return false;
  // A lookup field is judged by its key: the name in KeyFields must find a writable field in this
  // data set, and there must be a lookup data set to choose from.
  if (field->FieldKind() != TFieldKind::fkLookup) return true;
  const TField* key = DataSet()->FindField(field->KeyFields);
  return key && !key->ReadOnly() && field->LookupDataSet;
}

int TDBGrid::CurrentRow() const {
  const TDataSet* ds = ActiveDataSet();
  // The -1 makes an invalid model index, which SyncCurrentCell and ShowEditor test for.
  return ds ? ds->DisplayCurrentRow() : -1;
}

bool TDBGrid::IsUntouchedNewRow() const {
  const TDataSet* ds = ActiveDataSet();
  // Text still in the editor has not reached the record, so the data set's own Modified() is not
  // enough.
  return ds && ds->State() == dsInsert && !ds->Modified() && !inplace_->Dirty();
}

void TDBGrid::Reload() {
  // While this is set, ColumnResized ignores section sizes. Otherwise the widths set by the layout
  // would be kept as if the user had dragged them, and would no longer follow the field or the
  // font.
  layingOut_ = true;
  model_->Reload();
  ApplyColumnWidths();
  layingOut_ = false;
  SyncCurrentCell();
}

void TDBGrid::ApplyColumnWidths() {
  const bool wasLayingOut = layingOut_;
  layingOut_ = true;
  const std::vector<int> widths = columns_->Widths();
  for (int i = 0; i < int(widths.size()) && i < horizontalHeader()->count(); ++i) horizontalHeader()->resizeSection(i, widths[i]);
  layingOut_ = wasLayingOut;
}

void TDBGrid::ApplyRowHeight() {
  // A font 16 pixels high gives rows of 16 + 3 = 19 pixels.
  const int height = fontMetrics().height() + kRowPadding;
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(height);
  verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(TGridModel::kCurrentGlyph) + kIndicatorPadding);
}

void TDBGrid::ColumnResized(int column, int width) {
  if (!layingOut_ && column < columns_->Count()) columns_->Items(column)->KeepDraggedWidth(width);
}

// Brings the indicator, the selected cell and the scroll position in line with the data set's row
// and the selected column. Without a row or a column the index is invalid and the selection is
// emptied.
void TDBGrid::SyncCurrentCell() {
  ShowIndicator();
  const QModelIndex index = model_->index(CurrentRow(), SelectedIndex());
  if (!index.isValid()) {
    selectionModel()->clear();
    return;
  }
  if (currentIndex() != index) selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  // Done even when the cell has not changed, as the user may have scrolled it out of sight.
  scrollTo(index);
}

void TDBGrid::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  KeepTopRowWhole();
}

void TDBGrid::updateGeometries() {
  QTableView::updateGeometries();
  // Comes after Qt's own layout, which may set the row offset this corrects.
  KeepTopRowWhole();
}

// Scrolled to the end, the view would put the last row on the bottom edge and cut the top
// one; the grid scrolls by whole rows, so the top row stays whole and the rest of the last
// page stays empty.
void TDBGrid::KeepTopRowWhole() {
  QHeaderView* rows = verticalHeader();
  // With ScrollPerItem the scroll bar counts rows, not pixels. At value 3 with rows of 19 pixels
  // the offset should be 57; if Qt left it at 50, it is moved to 57.
  const int top = verticalScrollBar()->value();
  if (top < 0 || top >= rows->count()) return;
  const int whole = rows->sectionPosition(rows->logicalIndex(top));
  if (rows->offset() == whole) return;
  rows->setOffset(whole);
  viewport()->update();
}

void TDBGrid::ShowIndicator() {
  const int row = CurrentRow();
  // The row that lost the mark is repainted first. The current row is repainted even when it is
  // the same one, because its mark may change with the editing state.
  if (indicatorRow_ != row) model_->IndicatorChanged(indicatorRow_);
  indicatorRow_ = row;
  model_->IndicatorChanged(row);
}

void TDBGrid::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() != QEvent::FontChange) return;
  Guarded([this] {
    // Row height, indicator width and default column widths all come from the font's metrics.
    ApplyRowHeight();
    ApplyColumnWidths();
  });
}

// ---------------------------------------------------------------- what the link tells

void TDBGrid::LinkActiveChanged() {
  DropEditor();
  const TDataSet* ds = ActiveDataSet();
  // The columns must be rebuilt before Reload, which lays out their widths. A closed data set
  // passes an empty field list.
  columns_->RebuildDefaults(ds ? ds->Fields() : std::vector<TField*>());
  Reload();
}

void TDBGrid::LinkDataSetChanged() {
  DropEditor();
  Reload();
}

void TDBGrid::LinkDataSetScrolled() {
  DropEditor();
  // Only the current record moved, so the selection follows without a reload of the model.
  SyncCurrentCell();
}

void TDBGrid::LinkRecordChanged() {
  model_->RowChanged(CurrentRow());
  // An open editor shows the field too, so it is loaded again along with the row.
  inplace_->Load();
}

void TDBGrid::LinkEditingChanged() { ShowIndicator(); }

bool TDBGrid::LinkFocusControl(TField* field) {
  const int column = columns_->IndexOfField(field);
  // False means this grid cannot show the field to the user. Past this point the answer is true,
  // even if another control keeps the focus.
  if (column < 0 || !isVisible() || !isEnabled()) return false;
  MoveToColumn(column);
  if (!HasFocusWithin()) setFocus(Qt::OtherFocusReason);
  // A control that refused to be left keeps the focus, and the editor stays closed.
  if (HasFocusWithin()) ShowEditor();
  return true;
}

void TDBGrid::ColumnsChanged() {
  DropEditor();
  Reload();
  NameAfterColumns();
}

// A grid the window names reads as that name, its columns as its description.
void TDBGrid::NameAfterColumns() {
  QStringList titles;
  for (int i = 0; i < columns_->Count(); ++i) titles << columns_->Items(i)->TitleCaption();
  const QString columns = titles.join(QStringLiteral(", "));
  if (accessibleName().isEmpty() || accessibleName() == nameAfterColumns_) {
    nameAfterColumns_ = columns;
    setAccessibleName(columns);
  } else {
    setAccessibleDescription(QStringLiteral("Столбцы: ") + columns);
  }
}

// ---------------------------------------------------------------- the in-place editor

bool TDBGrid::EditorKeyPress(const QKeyEvent& event) {
  focusedByClick_ = false;
  // Stays true when the handling throws, so a failed key does not reach the editor as well.
  bool consumed = true;
  Guarded([&] { consumed = HandleKey(event, true); });
  return consumed;
}

void TDBGrid::ShowEditor() {
  if (inplace_->IsOpen() || !CanEditColumn(SelectedIndex())) return;
  const QModelIndex index = model_->index(CurrentRow(), SelectedIndex());
  if (!index.isValid()) return;
  // The view's current cell may differ from the data set's row and the selected column; the editor
  // has to open on the latter.
  if (currentIndex() != index) SyncCurrentCell();
  edit(index);
}

void TDBGrid::HideEditor() {
  // A refused text throws here, before the editor closes.
  WriteEditor();
  DropEditor();
}

void TDBGrid::DropEditor() {
  // Closing hands a focused editor's focus back to the grid before the editor goes.
  if (QWidget* editor = inplace_->Release()) closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TDBGrid::WriteEditor() { inplace_->Write(); }

void TDBGrid::StartEditingWith(const QString& text) {
  // The data set has to enter edit first; if it refuses, no editor opens and the character is
  // dropped.
  if (!link_->Edit()) return;
  ShowEditor();
  inplace_->StartWith(text);
}

// ---------------------------------------------------------------- keys

bool TDBGrid::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab and Shift+Tab move between cells, not between controls.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QTableView::event(event);
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
  // A key the editor left to itself travels on to the window, not back into the grid.
  if (inplace_->Widget() && inplace_->Widget()->hasFocus()) {
    event->ignore();
    return;
  }
  focusedByClick_ = false;
  bool consumed = true;
  Guarded([&] { consumed = HandleKey(*event, false); });
  event->setAccepted(consumed);
}

// Takes keys from both the grid and its editor, with inEditor telling which. The window's handler
// comes first, then the grid's commands, Enter and typed characters. It works with down.key, the
// code as the handler left it. True means the key is used up; false passes it on.
bool TDBGrid::HandleKey(const QKeyEvent& event, bool inEditor) {
  const TKeyDown down = RunKeyDown(this, OnKeyDown, event);
  // The handler may have taken the key, or moved the focus away from the grid.
  if (down.ran && (down.key == 0 || !HasFocusWithin())) return true;
  if (CommandKey(down.key, down.shift, inEditor)) return true;
  // Enter is taken before TypedKey, because EnterKey runs OnKeyPress itself once the editor's text
  // is written.
  if (down.key == VK_RETURN) {
    EnterKey();
    return true;
  }
  return down.typed.isEmpty() ? false : TypedKey(down.typed, inEditor);
}

// Returns false for keys the grid leaves alone. In a text editor plain Left, Right, Home and End
// stay with the text; in a lookup editor they move between the cells.
bool TDBGrid::CommandKey(int key, Qt::KeyboardModifiers shift, bool inEditor) {
  const bool ctrl = shift & Qt::ControlModifier;
  const bool alt = shift & Qt::AltModifier;
  const bool lookupEditor = inEditor && inplace_->IsLookup();
  const int lastColumn = columns_->Count() - 1;
  TDataSet* ds = ActiveDataSet();
  switch (key) {
    case VK_UP:
    case VK_DOWN:
      if (alt && lookupEditor) return false;  // opens the drop-down list
      if (ctrl) MoveToVisibleEdge(key == VK_DOWN);
      else key == VK_DOWN ? NextRow() : PriorRow();
      return true;
    case VK_PRIOR:
    case VK_NEXT:
      if (ctrl) MoveToVisibleEdge(key == VK_NEXT);
      else MovePage(key == VK_NEXT ? 1 : -1);
      return true;
    case VK_TAB:
      if (alt) return false;
      Tab(!(shift & Qt::ShiftModifier));
      return true;
    case VK_ESCAPE: EscapeKey(); return true;
    case VK_INSERT:
      if (shift != Qt::NoModifier) return false;
      InsertRow();
      return true;
    case VK_DELETE:
      if (!ctrl) return false;
      DeleteRow();
      return true;
    case VK_F2: SetEditorMode(!EditorMode()); return true;
    case VK_HOME:
    case VK_END:
      if (ctrl) {
        if (ds) key == VK_HOME ? ds->First() : ds->Last();
        // Used up even without an active data set.
        return true;
      }
      if (inEditor && !lookupEditor) return false;
      MoveToColumn(key == VK_HOME ? 0 : lastColumn);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
      if (inEditor && !lookupEditor && !ctrl) return false;
      // MoveToColumn limits the index, so Left in the first column and Right in the last one do
      // nothing.
      if (ctrl) MoveToColumn(key == VK_LEFT ? 0 : lastColumn);
      else MoveToColumn(SelectedIndex() + (key == VK_LEFT ? -1 : 1));
      return true;
    default: return false;
  }
}

bool TDBGrid::TypedKey(const QString& typed, bool inEditor) {
  const QString key = RunKeyPress(this, OnKeyPress, typed);
  if (key.isEmpty()) return true;
  const int column = SelectedIndex();
  const TField* field = ColumnField(column);
  // CanEditColumn is false for a missing field, so it must be tested before field is used.
  // Characters typed on a lookup column are used up without effect.
  if (!CanEditColumn(column) || field->FieldKind() == TFieldKind::fkLookup) return true;
  if (!AcceptTypedText(field, key)) return true;
  if (!inEditor) {
    StartEditingWith(key);
    return true;
  }
  // An unchanged character is left for the editor to type. A replaced one is inserted here and the
  // original is used up.
  if (key == typed) return false;
  inplace_->Insert(key);
  return true;
}

void TDBGrid::EnterKey() {
  // Written first so that OnKeyPress finds the new value in the field. A refused text throws, and
  // neither the handler nor the toggle below runs.
  WriteEditor();
  QChar key(u'\r');
  if (OnKeyPress) {
    OnKeyPress(this, key);
    // A handler that changed the key or moved the focus out of the grid has dealt with Enter, so
    // the editor is not toggled.
    if (key != QChar(u'\r') || !HasFocusWithin()) return;
  }
  SetEditorMode(!EditorMode());
}

// Works in two steps: with unsaved text in the editor, Esc drops just that text; without any, it
// closes the editor and cancels the edited or new row.
void TDBGrid::EscapeKey() {
  if (inplace_->Dirty()) {
    DropEditor();  // the typed text goes; the cell shows the field again
    return;
  }
  DropEditor();
  TDataSet* ds = ActiveDataSet();
  if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Cancel();
}

void TDBGrid::MoveToColumn(int column) {
  const int count = columns_->Count();
  if (count == 0) return;
  column = std::clamp(column, 0, count - 1);
  // Staying in the same column leaves an open editor and its text alone.
  if (column == SelectedIndex()) return;
  // A refused text throws before selectedIndex_ changes, so the selection stays with it.
  WriteEditor();
  DropEditor();
  selectedIndex_ = column;
  SyncCurrentCell();
}

void TDBGrid::NextRow() {
  TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  if (IsUntouchedNewRow()) {
    // An untouched new row is cancelled if rows lie below it. As the last row it simply stays, so
    // repeated Down keys do not pile up empty rows.
    if (CurrentRow() < ds->DisplayRowCount() - 1) ds->Cancel();
    return;
  }
  ds->Next();
  // Eof after Next() means there was no further row, so a new one is appended unless the grid is
  // read-only.
  if (ds->Eof() && CanModify()) ds->Append();
}

void TDBGrid::PriorRow() {
  TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  // An untouched row appended at the end goes, and the row above it becomes current.
  if (IsUntouchedNewRow() && CurrentRow() == ds->DisplayRowCount() - 1) {
    ds->Cancel();
    return;
  }
  ds->Prior();
}

void TDBGrid::Tab(bool forward) {
  const int count = columns_->Count();
  if (count == 0) return;
  const int column = SelectedIndex();
  // With 3 columns, Tab in column 2 goes to column 0 of the next row, and Shift+Tab in column 0
  // goes to column 2 of the prior row.
  const bool wraps = forward ? column == count - 1 : column == 0;
  if (!wraps) {
    MoveToColumn(column + (forward ? 1 : -1));
    return;
  }
  // Past the row's end: on to the first cell of the next row, or back to the last of the prior.
  forward ? NextRow() : PriorRow();
  MoveToColumn(forward ? 0 : count - 1);
}

void TDBGrid::InsertRow() {
  if (TDataSet* ds = ActiveDataSet(); ds && CanModify()) ds->Insert();
}

void TDBGrid::DeleteRow() {
  TDataSet* ds = ActiveDataSet();
  if (!ds || !CanModify() || ds->DisplayRowCount() == 0) return;
  // Asked last, so the user sees no question when nothing can be deleted.
  if (Application->Interaction().ConfirmDelete()) ds->Delete();
}

void TDBGrid::MovePage(int direction) {
  TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  // A view 200 pixels high with rows of 19 moves by 10. The inner limit prevents a division by
  // zero, the outer one makes a page at least one row.
  const int rows = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
  ds->MoveBy(direction * rows);
}

void TDBGrid::MoveToVisibleEdge(bool bottom) {
  TDataSet* ds = ActiveDataSet();
  if (!ds || ds->DisplayRowCount() == 0) return;
  int row = rowAt(bottom ? viewport()->height() - 1 : 0);
  // rowAt gives -1 in the empty space below the rows; the last row then counts as the bottom edge.
  if (row < 0) row = bottom ? ds->DisplayRowCount() - 1 : 0;
  ds->MoveToDisplayRow(row);
}

// ---------------------------------------------------------------- the mouse

void TDBGrid::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // The click that brought the focus into the grid selects a cell but does not open its editor.
  // The flag is used up by this one press.
  const bool openEditor = !focusedByClick_;
  focusedByClick_ = false;
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  // A move refused by a text that does not convert leaves the user in the editor with it.
  if (!Guarded([&] { ClickCell(index, openEditor); }) && inplace_->IsOpen())
    inplace_->Widget()->setFocus(Qt::OtherFocusReason);
}

void TDBGrid::ClickCell(const QModelIndex& index, bool openEditor) {
  TDataSet* ds = ActiveDataSet();
  // The control the click came from may have refused to be left.
  if (!ds || !index.isValid() || !HasFocusWithin()) return;
  // A click in another row moves the data set first and then goes on to the column below. A
  // refused move throws, and the column stays as well.
  if (index.row() != CurrentRow()) {
    ds->MoveToDisplayRow(index.row());
  } else if (index.column() == SelectedIndex()) {
    // A second click on the selected cell opens its editor.
    if (openEditor) ShowEditor();
    return;
  }
  MoveToColumn(index.column());
}

void TDBGrid::ClickIndicator(int row) {
  if (TDataSet* ds = ActiveDataSet(); ds && HasFocusWithin()) ds->MoveToDisplayRow(row);
}

void TDBGrid::mouseMoveEvent(QMouseEvent* event) {
  // Dragging selects nothing: the current cell is the data set's.
  if (event->buttons() != Qt::NoButton) {
    event->accept();
    return;
  }
  QTableView::mouseMoveEvent(event);
}

// The press has done all the work, so Qt's release handling is not run.
void TDBGrid::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  Guarded([this] {
    if (OnDblClick) OnDblClick(this);
  });
}

// ---------------------------------------------------------------- focus

bool TDBGrid::HasFocusWithin() const {
  const QWidget* focus = QApplication::focusWidget();
  // The in-place editor is a child widget, so focus in it counts as focus in the grid.
  return focus && (focus == this || isAncestorOf(focus));
}

void TDBGrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  LeaveByCtrlTab(this);  // Tab stays among the cells
  focused_ = true;
  if (event->reason() == Qt::MouseFocusReason) focusedByClick_ = true;
}

void TDBGrid::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  FocusLeft(event->reason());
}

// Called for a focus loss of the grid and of its editor alike. IsControlExit ignores moves between
// the two, and focused_ lets one stay in the grid end in one exit.
void TDBGrid::FocusLeft(Qt::FocusReason reason) {
  if (!focused_ || !IsControlExit(this, reason)) return;
  // Cleared first, so a focus change during Leave() cannot start a second exit. After a refusal,
  // the setFocus below sets it again through the focus-in handlers.
  focused_ = false;
  if (Guarded([this] { Leave(); })) {
    // Guarded separately, so an error in OnExit is not taken for a refused text and does not pull
    // the focus back.
    Guarded([this] {
      if (OnExit) OnExit(this);
    });
    return;
  }
  // A refused text keeps the user in the grid, in the editor that still holds it.
  QWidget* keeper = inplace_->IsOpen() ? inplace_->Widget() : this;
  keeper->setFocus(Qt::OtherFocusReason);
}

void TDBGrid::Leave() {
  TDataSet* ds = ActiveDataSet();
  if (ds && IsUntouchedNewRow()) {
    // Nothing is written here, because the row itself is about to go.
    DropEditor();
    ds->Cancel();
    return;
  }
  WriteEditor();
  DropEditor();
}
