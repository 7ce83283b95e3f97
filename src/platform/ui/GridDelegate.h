#pragma once

#include <QStyledItemDelegate>

class TInplaceEditor;

// How a data grid paints its cells, and the bridge from the view to its in-place editor:
// the view asks the delegate for an editor, and the delegate has the TInplaceEditor build
// it and receive its every key and focus change, so the view's own commit on focus loss
// never runs.
class TGridDelegate : public QStyledItemDelegate {
 public:
  // The delegate of a grid (`parent`, which owns it) whose in-place editor is `editor`.
  TGridDelegate(QObject* parent, TInplaceEditor& editor);

  // The in-place editor's widget for the cell's column.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Places the editor, a child of the grid, over its cell of the viewport.
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Shows the field's text, or marks the row's key, unless text was typed.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  // Writing is the grid's (through the field, with its conversion); the model takes nothing.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  // Paints a cell as the desktop grid does, with its narrow text margins (the style's wider
  // ones would cut a date off in a column of its designed width).
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  // Keys and focus changes of the editor go to the in-place editor (true when consumed).
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  TInplaceEditor& editor_;
};
