#pragma once

#include <QAbstractTableModel>

class TDBGrid;

// The rows a data grid shows, read live from its data set: one row per displayed record
// (a new row included at its place), one column per grid column. Titles come from the
// columns; the row headers carry the record indicator.
class TGridModel : public QAbstractTableModel {
 public:
  // The model of `grid`, which owns it.
  explicit TGridModel(TDBGrid* grid);

  // The displayed rows of the grid's data set; none while it is closed.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // The grid's columns.
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // A cell's text as its field shows it, its alignment and its column's colour.
  QVariant data(const QModelIndex& index, int role) const override;
  // Titles with their alignment across, the record indicator down.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Cells are editable where the grid lets their column be edited.
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Everything may have changed: rows, columns and titles.
  void Reload();
  // The values of displayed row `row` changed.
  void RowChanged(int row);
  // The indicator of displayed row `row` changed.
  void IndicatorChanged(int row);

  // The record indicator for the current row: browsing, editing, inserting.
  static const QString kCurrentGlyph;
  static const QString kEditGlyph;
  static const QString kInsertGlyph;

 private:
  QVariant CellData(const QModelIndex& index, int role) const;
  QVariant HeaderData(int section, Qt::Orientation orientation, int role) const;
  Qt::ItemFlags CellFlags(const QModelIndex& index) const;
  QString Indicator(int row) const;
  QVariant ClippedText(int column, const QVariant& shown) const;

  TDBGrid* grid_;
};
