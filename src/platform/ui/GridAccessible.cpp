/*
 * Presents a data grid to screen readers as an accessible table whose children are its cells,
 * column titles, row indicators and the corner, followed by the in-place editor while there is
 * one. A child is known by one running index, row by row with titles and indicators included; one
 * method turns row and column into that index and the lookup by index reverses it. Cell objects
 * are made on first request, registered with Qt and remembered by id under their index, so a
 * repeated request yields the same object. They keep only a place in the grid and read text,
 * geometry and selection live. A model change drops them all, since an index may then mean another
 * cell.
 */
#include "GridAccessible.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include "DBGrid.h"

namespace {

// What a child of the grid's table stands for.
enum class TCellKind { Corner, Title, Indicator, Data };

// A cell of a grid, a column's title, a row's indicator or the corner between them.
class TGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  // The row is -1 for a title, the column is -1 for an indicator, and both are -1 for the corner.
  TGridCellAccessible(TDBGrid* grid, TCellKind kind, int row, int column)
      : grid_(grid), kind_(kind), row_(row), column_(column) {}

  bool isValid() const override {
    // A place of -1 passes these upper bounds even with no rows or columns, so titles, indicators
    // and the corner stay valid in an empty grid while a data cell does not.
    return grid_ && grid_->model() && row_ < grid_->model()->rowCount() && column_ < grid_->model()->columnCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text t) const override {
    if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) return QString();
    switch (kind_) {
      case TCellKind::Data: return Index().data(Qt::DisplayRole).toString();
      case TCellKind::Title: return grid_->model()->headerData(column_, Qt::Horizontal).toString();
      default: return QString();
    }
  }
  QRect rect() const override {
    if (!isValid()) return QRect();
    const QHeaderView* titles = grid_->horizontalHeader();
    const QHeaderView* indicator = grid_->verticalHeader();
    switch (kind_) {
      case TCellKind::Data:
        // The three header and cell kinds map through the widget whose coordinates they are
        // measured in: the viewport for data, the header itself for a title or an indicator. That
        // keeps the rectangles right when the grid is scrolled.
        return QRect(grid_->viewport()->mapToGlobal(grid_->visualRect(Index()).topLeft()), grid_->visualRect(Index()).size());
      case TCellKind::Title:
        return QRect(titles->mapToGlobal(QPoint(titles->sectionViewportPosition(column_), 0)),
                     QSize(titles->sectionSize(column_), titles->height()));
      case TCellKind::Indicator:
        return QRect(indicator->mapToGlobal(QPoint(0, indicator->sectionViewportPosition(row_))),
                     QSize(indicator->width(), indicator->sectionSize(row_)));
      case TCellKind::Corner: break;
    }
    // The corner has no section of its own, so its box starts just inside the grid's frame and
    // takes the indicator's width and the titles' height.
    return QRect(grid_->mapToGlobal(QPoint(grid_->frameWidth(), grid_->frameWidth())), QSize(indicator->width(), titles->height()));
  }
  QAccessible::Role role() const override {
    switch (kind_) {
      case TCellKind::Data: return QAccessible::Cell;
      case TCellKind::Title: return QAccessible::ColumnHeader;
      case TCellKind::Indicator: return QAccessible::RowHeader;
      case TCellKind::Corner: break;
    }
    return QAccessible::Pane;
  }
  QAccessible::State state() const override {
    QAccessible::State st;
    if (!isValid() || kind_ != TCellKind::Data) return st;
    st.selectable = true;
    st.focusable = true;
    st.selected = grid_->selectionModel()->isSelected(Index());
    // The cell is focused only while its grid has the keyboard, not while an editor or
    // another control does.
    st.focused = grid_->hasFocus() && grid_->currentIndex() == Index();
    // A cell scrolled wholly out of the viewport is reported invisible; one that is partly in view
    // is not.
    st.invisible = !grid_->viewport()->rect().intersects(grid_->visualRect(Index()));
    return st;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface && kind_ == TCellKind::Data
               ? static_cast<QAccessibleTableCellInterface*>(this)
               : nullptr;
  }

  bool isSelected() const override { return isValid() && grid_->selectionModel()->isSelected(Index()); }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  // Needs a model, so callers check isValid first.
  QModelIndex Index() const { return grid_->model()->index(row_, column_); }

  // Turns null when the grid is destroyed, which makes isValid false.
  QPointer<TDBGrid> grid_;
  TCellKind kind_;
  int row_;
  int column_;
};

}  // namespace

TGridAccessible::TGridAccessible(TDBGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

TGridAccessible::~TGridAccessible() { DropCells(); }

TDBGrid* TGridAccessible::Grid() const { return static_cast<TDBGrid*>(widget()); }

void TGridAccessible::DropCells() {
  // The registered interfaces belong to Qt's cache and are deleted through their ids; clearing the
  // container alone would leave them alive. Pointers obtained earlier from child must not be used
  // after this.
  for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
  cells_.clear();
}

void* TGridAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TGridAccessible::state() const {
  QAccessible::State st = QAccessibleWidget::state();
  // The focus of a grid with a current cell is that cell's.
  if (Grid()->currentIndex().isValid()) st.focused = false;
  return st;
}

int TGridAccessible::CellChildren() const {
  const int titles = Grid()->horizontalHeader()->isVisible() ? 1 : 0;
  const int indicator = Grid()->verticalHeader()->isVisible() ? 1 : 0;
  // With 2 rows, 3 columns and both headers visible this is (2 + 1) * (3 + 1) = 12, so cells take
  // 0 to 11 and the editor gets 12.
  return (rowCount() + titles) * (columnCount() + indicator);
}

int TGridAccessible::ChildIndex(int row, int column) const {
  const int titles = Grid()->horizontalHeader()->isVisible() ? 1 : 0;
  const int indicator = Grid()->verticalHeader()->isVisible() ? 1 : 0;
  // With 3 columns and both headers visible, row 0 column 1 gives (0 + 1) * 4 + 1 + 1 = 6. This
  // must stay the exact inverse of the arithmetic in child.
  return (row + titles) * (columnCount() + indicator) + column + indicator;
}

int TGridAccessible::childCount() const { return CellChildren() + (Grid()->InplaceEditor() ? 1 : 0); }

QAccessibleInterface* TGridAccessible::child(int index) const {
  if (index < 0) return nullptr;
  // The editor sits right after the last cell. Returning here also keeps the division below from a
  // zero divisor, since no columns and no indicator make CellChildren 0.
  if (index >= CellChildren()) return index == CellChildren() ? QAccessible::queryAccessibleInterface(Grid()->InplaceEditor()) : nullptr;
  if (const auto known = cells_.constFind(index); known != cells_.cend()) return QAccessible::accessibleInterface(*known);
  const int titles = Grid()->horizontalHeader()->isVisible() ? 1 : 0;
  const int indicator = Grid()->verticalHeader()->isVisible() ? 1 : 0;
  // Index 6 in a grid of 3 columns with both headers gives row 6 / 4 - 1 = 0 and column 6 % 4 - 1
  // = 1.
  const int row = index / (columnCount() + indicator) - titles;
  const int column = index % (columnCount() + indicator) - indicator;
  // A negative part marks a header: with the same 3 columns, index 0 is the corner (-1, -1), 2 is
  // the title of column 1 and 4 is the indicator of row 0. With both headers hidden neither part
  // can be negative.
  const TCellKind kind = row < 0 ? (column < 0 ? TCellKind::Corner : TCellKind::Title)
                                 : (column < 0 ? TCellKind::Indicator : TCellKind::Data);
  auto* cell = new TGridCellAccessible(Grid(), kind, row, column);
  // Registering hands the cell to Qt and yields the id that DropCells later deletes it by.
  cells_.insert(index, QAccessible::registerAccessibleInterface(cell));
  return cell;
}

int TGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (!child) return -1;
  // Cells have no QObject, so the null test keeps a cell from matching an absent editor.
  if (child->object() && child->object() == Grid()->InplaceEditor()) return CellChildren();
  // Matches by identity among the cells already created; a cell that child never made for this
  // grid gives -1.
  for (auto it = cells_.cbegin(); it != cells_.cend(); ++it)
    if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
  return -1;
}

QAccessibleInterface* TGridAccessible::childAt(int x, int y) const {
  // The editor is tried first because it covers the cell being edited.
  if (QWidget* editor = Grid()->InplaceEditor(); editor && editor->rect().contains(editor->mapFromGlobal(QPoint(x, y))))
    return QAccessible::queryAccessibleInterface(editor);
  const QModelIndex index = Grid()->indexAt(Grid()->viewport()->mapFromGlobal(QPoint(x, y)));
  return index.isValid() ? child(ChildIndex(index.row(), index.column())) : nullptr;
}

QAccessibleInterface* TGridAccessible::cellAt(int row, int column) const {
  // Without the bounds a wrong column would land on a neighbour: with 3 columns and both headers,
  // row 0 column 3 gives index 8, the indicator of row 1.
  if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
  return child(ChildIndex(row, column));
}

int TGridAccessible::selectedCellCount() const { return int(Grid()->selectionModel()->selectedIndexes().size()); }

QList<QAccessibleInterface*> TGridAccessible::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  for (const QModelIndex& index : Grid()->selectionModel()->selectedIndexes()) cells << cellAt(index.row(), index.column());
  return cells;
}

QString TGridAccessible::columnDescription(int column) const {
  return Grid()->model() ? Grid()->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

int TGridAccessible::selectedRowCount() const { return int(selectedRows().size()); }

int TGridAccessible::columnCount() const { return Grid()->model() ? Grid()->model()->columnCount() : 0; }

// Zero without a model, as for columns, which leaves at most the headers' own children.
int TGridAccessible::rowCount() const { return Grid()->model() ? Grid()->model()->rowCount() : 0; }

QList<int> TGridAccessible::selectedRows() const {
  QList<int> rows;
  // Qt lists a row here when all its columns are selected, so a single selected cell in a wider
  // grid counts in selectedCells but not here.
  for (const QModelIndex& index : Grid()->selectionModel()->selectedRows()) rows << index.row();
  return rows;
}

bool TGridAccessible::isRowSelected(int row) const {
  return Grid()->model() && Grid()->selectionModel()->isRowSelected(row, QModelIndex());
}

// The cells are numbered by their place, so any change of the model renumbers them.
void TGridAccessible::modelChange(QAccessibleTableModelChangeEvent*) { DropCells(); }
