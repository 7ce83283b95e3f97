#include "GridDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "Application.h"
#include "DBGrid.h"
#include "DataSet.h"
#include "Field.h"
#include "LookupList.h"

namespace {
// The text's place in a cell, as in the desktop grid: 2 pixels from the edge it is aligned
// to and 1 pixel from the other, so a date fits a column of its designed width.
QRect TextArea(const QRect& cell, Qt::Alignment alignment) {
  if (alignment & Qt::AlignRight) return cell.adjusted(1, 0, -2, 0);
  if (alignment & Qt::AlignHCenter) return cell.adjusted(1, 0, -1, 0);
  return cell.adjusted(2, 0, -1, 0);
}
}  // namespace

TGridDelegate::TGridDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* TGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  QWidget* editor = nullptr;
  Guarded([&] {
    const TField* field = grid_->ColumnField(index.column());
    if (!field) return;
    editor = field->FieldKind() == TFieldKind::fkLookup ? CreateLookupEditor(parent, index.column())
                                                       : CreateLineEditor(parent, index.column());
    grid_->EditorCreated(editor, index.column());
  });
  return editor;
}

QWidget* TGridDelegate::CreateLineEditor(QWidget* parent, int column) const {
  auto* edit = new QLineEdit(parent);
  edit->setFrame(false);
  if (const int size = grid_->ColumnField(column)->Size(); size > 0) edit->setMaxLength(size);
  QObject::connect(edit, &QLineEdit::textEdited, grid_, [grid = grid_] { Guarded([grid] { grid->EditorTextEdited(); }); });
  return edit;
}

QWidget* TGridDelegate::CreateLookupEditor(QWidget* parent, int column) const {
  const TField* field = grid_->ColumnField(column);
  auto* box = new QComboBox(parent);
  box->setEditable(false);
  FillLookupItems(box, field->LookupDataSet, field->LookupKeyFields, field->LookupResultField);
  QObject::connect(box, &QComboBox::activated, grid_,
                   [grid = grid_](int item) { Guarded([grid, item] { grid->LookupChosen(item); }); });
  return box;
}

void TGridDelegate::setEditorData(QWidget* editor, const QModelIndex&) const {
  Guarded([&] { grid_->LoadEditor(editor); });
}

void TGridDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

bool TGridDelegate::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: return grid_->EditorKeyPress(*static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      Guarded([&] {
        if (event->type() == QEvent::FocusIn) grid_->EditorFocusIn();
        else grid_->EditorFocusOut(static_cast<QFocusEvent*>(event)->reason());
      });
      return false;
    default: return false;
  }
}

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
