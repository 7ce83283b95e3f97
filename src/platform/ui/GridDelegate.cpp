#include "GridDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

#include "Application.h"
#include "InplaceEditor.h"

namespace {
// The text's place in a cell, as in the desktop grid: 2 pixels from the edge it is aligned
// to and 1 pixel from the other, so a date fits a column of its designed width.
QRect TextArea(const QRect& cell, Qt::Alignment alignment) {
  if (alignment & Qt::AlignRight) return cell.adjusted(1, 0, -2, 0);
  if (alignment & Qt::AlignHCenter) return cell.adjusted(1, 0, -1, 0);
  return cell.adjusted(2, 0, -1, 0);
}
}  // namespace

TGridDelegate::TGridDelegate(QObject* parent, TInplaceEditor& editor) : QStyledItemDelegate(parent), editor_(editor) {}

QWidget* TGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  QWidget* editor = nullptr;
  // The editor lies on the grid rather than on its viewport, so a screen reader finds it
  // a child of the grid.
  Guarded([&] { editor = editor_.Create(parent->parentWidget(), index.column()); });
  return editor;
}

void TGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
  // The cell's place is in the viewport's coordinates, the editor's in the grid's.
  if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
    editor->move(editor->pos() + view->viewport()->pos());
}

void TGridDelegate::setEditorData(QWidget* editor, const QModelIndex&) const {
  Guarded([&] { editor_.Load(editor); });
}

void TGridDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

bool TGridDelegate::eventFilter(QObject*, QEvent* event) { return editor_.HandleEvent(event); }

void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const QString text = cell.text;
  cell.text.clear();
  QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
  const QRect area = TextArea(cell.rect, cell.displayAlignment);
  const bool selected = cell.state.testFlag(QStyle::State_Selected);
  painter->save();
  painter->setFont(cell.font);
  painter->setPen(cell.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
  // Clipped at the cell's edge like the desktop grid's, not elided: an ellipsis would hide
  // the year of a date that lacks a pixel or two.
  painter->setClipRect(cell.rect);
  painter->drawText(area, int(cell.displayAlignment) | Qt::TextSingleLine, text);
  painter->restore();
}
