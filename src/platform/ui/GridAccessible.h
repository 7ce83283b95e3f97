#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class TDBGrid;

// A data grid as a screen reader reads it: a table whose children are, row by row, its title
// cells (with the indicator's corner) and its cells (each row led by its indicator), then the
// open cell editor, if any. The keyboard focus of a focused grid is its current cell, so the
// grid itself reports no focus, and no cell does while another control has the keyboard. It
// owns the interfaces of its cells and drops them when the grid's model changes.
class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  // The interface of `grid`.
  explicit TGridAccessible(TDBGrid* grid);
  ~TGridAccessible() override;

  // The table's child ordering: children of the title row and of each row, columns
  // counting the indicator; the cell of a title or indicator is -1 in that direction.
  int ChildIndex(int row, int column) const;

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int) const override { return QString(); }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override;
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override;
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override;
  // The grid's selection follows its data set, so a screen reader cannot change it.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

 private:
  TDBGrid* Grid() const;
  int CellChildren() const;
  void DropCells();

  mutable QHash<int, QAccessible::Id> cells_;
};
