/*
 * Carries one editor from Create to Release: Create records the widget and its column, Load fills
 * it from the current row, and typing marks it dirty once the data link agrees to edit. From then
 * on Load leaves it alone until Write has stored the text. A lookup box never becomes dirty, as a
 * choice goes straight into the key field.
 */
#include "InplaceEditor.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "Application.h"
#include "DBGridColumns.h"
#include "DataLink.h"
#include "DataSet.h"
#include "Field.h"
#include "LookupList.h"

TInplaceEditor::TInplaceEditor(TDataLink& link, const TDBGridColumns& columns) : link_(link), columns_(columns) {}

TField* TInplaceEditor::ColumnField() const { return columns_.FieldAt(column_); }

QWidget* TInplaceEditor::Create(QWidget* parent, int column) {
  const TField* field = columns_.FieldAt(column);
  if (!field) return nullptr;
  QWidget* editor = field->FieldKind() == TFieldKind::fkLookup ? CreateLookupBox(parent, field) : CreateLineEdit(parent, field);
  editor->setAccessibleName(columns_.Items(column)->TitleCaption());
  widget_ = editor;
  column_ = column;
  dirty_ = false;
  return editor;
}

QWidget* TInplaceEditor::CreateLineEdit(QWidget* parent, const TField* field) {
  auto* edit = new QLineEdit(parent);
  edit->setFrame(false);
  if (field->Size() > 0) edit->setMaxLength(field->Size());
  // textEdited reports the user's typing but not setText, so Load can fill the editor without
  // starting an edit.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { Guarded([this] { TextEdited(); }); });
  return edit;
}

QWidget* TInplaceEditor::CreateLookupBox(QWidget* parent, const TField* field) {
  auto* box = new QComboBox(parent);
  box->setEditable(false);
  FillLookupItems(box, field->LookupDataSet, field->LookupKeyFields, field->LookupResultField);
  QObject::connect(box, &QComboBox::activated, box, [this](int item) { Guarded([this, item] { LookupChosen(item); }); });
  return box;
}

QWidget* TInplaceEditor::Release() {
  // The state is cleared before the grid closes the widget, so Write and Load find nothing open
  // meanwhile.
  QWidget* editor = widget_;
  widget_ = nullptr;
  column_ = -1;
  dirty_ = false;
  return editor;
}

bool TInplaceEditor::IsLookup() const { return qobject_cast<QComboBox*>(widget_.data()) != nullptr; }

void TInplaceEditor::Load(QWidget* editor) const {
  const TDataSet* ds = link_.Active() ? link_.DataSet() : nullptr;
  const TField* field = ColumnField();
  if (!editor || editor != widget_ || dirty_ || !ds || !field) return;
  const int row = ds->DisplayCurrentRow();
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setText(field->FormatValue(ds->DisplayValue(row, field)));
    line->selectAll();
  } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
    // The box is placed by the stored key, not by the displayed text; without a key field, -1
    // leaves nothing chosen.
    const TField* key = ds->FindField(field->KeyFields);
    box->setCurrentIndex(key ? FindLookupItem(box, ds->DisplayValue(row, key)) : -1);
  }
}

void TInplaceEditor::TextEdited() {
  if (!widget_) return;
  bool editing = false;
  Guarded([&] { editing = link_.Edit(); });
  // Starting to edit tells the grid, which may have closed the editor meanwhile.
  if (!widget_) return;
  // A refusal leaves the flag false, so Load can undo the typing: with 12 stored, a typed 3 that
  // made 123 turns back into 12.
  dirty_ = editing;
  if (!editing) Load();
}

void TInplaceEditor::LookupChosen(int item) {
  auto* box = qobject_cast<QComboBox*>(widget_.data());
  const TField* lookup = ColumnField();
  if (!box || !lookup) return;
  // Read before Edit, since starting to edit may close the box.
  const QVariant key = box->itemData(item);
  Guarded([&] {
    TField* keyField = link_.DataSet()->FieldByName(lookup->KeyFields);
    if (link_.Edit()) keyField->SetValue(key);
  });
  // Shows the key now stored, which is the former one when the choice was refused.
  Load();
}

void TInplaceEditor::Write() {
  auto* line = qobject_cast<QLineEdit*>(widget_.data());
  TField* field = ColumnField();
  if (!dirty_ || !line || !field) return;
  field->SetText(line->text());
  // Cleared after SetText, so a throw keeps the text marked as unwritten, and before Load, which
  // skips a dirty editor.
  dirty_ = false;
  Load();
}

void TInplaceEditor::StartWith(const QString& text) {
  auto* line = qobject_cast<QLineEdit*>(widget_.data());
  if (!line) return;
  line->setText(text);
  // setText emits no textEdited, so the flag is raised by hand; it keeps a following Load from
  // replacing the text.
  dirty_ = true;
}

void TInplaceEditor::Insert(const QString& text) {
  auto* line = qobject_cast<QLineEdit*>(widget_.data());
  if (!line) return;
  line->insert(text);
  TextEdited();
}

bool TInplaceEditor::HandleEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: return OnKeyPress && OnKeyPress(*static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
      Guarded([this] {
        if (OnFocusIn) OnFocusIn();
      });
      // Left unconsumed so that the widget still handles its own focus change.
      return false;
    case QEvent::FocusOut:
      Guarded([&] {
        if (OnFocusOut) OnFocusOut(static_cast<QFocusEvent*>(event)->reason());
      });
      return false;
    default: return false;
  }
}
