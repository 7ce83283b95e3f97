#pragma once

#include <QStyledItemDelegate>

class TDBGrid;

// The in-place editors of a data grid: a line edit for a typed field, a drop-down list of
// the lookup data set's rows for a lookup field. It hands every key and focus change of an
// editor to the grid, which writes the text into the field itself, so the view's own
// commit on focus loss never runs.
class TGridDelegate : public QStyledItemDelegate {
 public:
  // The delegate of `grid`, which owns it.
  explicit TGridDelegate(TDBGrid* grid);

  // A line edit limited to the field's size, or the lookup's drop-down list.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Shows the field's text, or marks the row's key, unless text was typed.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  // Writing is the grid's (through the field, with its conversion); the model takes nothing.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  // Paints a cell as the desktop grid does, with its narrow text margins (the style's wider
  // ones would cut a date off in a column of its designed width).
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  // Keys go to the grid (true when it took them); focus changes are told to it.
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QWidget* CreateLineEditor(QWidget* parent, int column) const;
  QWidget* CreateLookupEditor(QWidget* parent, int column) const;

  TDBGrid* grid_;
};
