#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Column.h"

class TDBGrid;
class TField;

// The columns of a data grid, left to right. While a window has added none, the grid
// shows a default column for each field of its data set; the first column added replaces
// them.
class TDBGridColumns {
 public:
  // The columns of `grid`; `changed` runs after each change of the columns or their settings.
  TDBGridColumns(TDBGrid* grid, std::function<void()> changed);

  // Adds a column at the right end and returns it.
  TColumn* Add();
  // Removes every column.
  void Clear();
  // Number of columns.
  int Count() const { return int(columns_.size()); }
  // The column at `index` (from 0).
  TColumn* Items(int index) const { return columns_.at(size_t(index)).get(); }
  // The field the column at `index` shows; null when there is no such column or it shows none.
  TField* FieldAt(int index) const;
  // Position of `column`, -1 when it is not one of these.
  int IndexOf(const TColumn* column) const;
  // Position of the first column showing `field`, -1 when none does.
  int IndexOfField(const TField* field) const;
  // The widths the grid lays its columns out with: each column's Width, except that where
  // the described widths fit the grid's room and the least widths' growth over them pushes
  // the last column out, the columns wider than they need give that back, roomiest first.
  std::vector<int> Widths() const;
  // The grid the columns belong to.
  TDBGrid* Grid() const { return grid_; }

 private:
  friend class TDBGrid;
  friend class TColumn;
  // Shows one default column per field, unless the window added columns of its own.
  void RebuildDefaults(const std::vector<TField*>& fields);
  void Changed() const;

  TDBGrid* grid_;
  std::function<void()> changed_;
  std::vector<std::unique_ptr<TColumn>> columns_;
  bool defaults_ = false;
};
