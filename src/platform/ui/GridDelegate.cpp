#include "GridDelegate.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "Application.h"
#include "DBGrid.h"
#include "Field.h"
#include "LookupList.h"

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
