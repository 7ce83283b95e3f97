#include "DBEdit.h"

#include "Application.h"
#include "DataSet.h"
#include "FieldDataLink.h"
#include "FieldTyping.h"
#include "KeyCodes.h"
#include "Wording.h"

namespace {
// What a line edit takes when the field sets no limit.
constexpr int kUnlimitedLength = 32767;
}  // namespace

TDBEdit::TDBEdit(QWidget* parent) : TDataControl(parent), link_(std::make_unique<TFieldDataLink>(this)) {
  link_->OnActiveChange = [this] { ApplyLimits(); };
  link_->OnDataChange = [this] { ShowField(); };
  link_->OnUpdateData = [this] { WriteText(); };
  connect(this, &QLineEdit::textEdited, this, [this] { Guarded([this] { TextEdited(); }); });
}

TDBEdit::~TDBEdit() = default;

void TDBEdit::SetDataSource(TDataSource* source) { link_->SetDataSource(source); }

TDataSource* TDBEdit::DataSource() const { return link_->DataSource(); }

void TDBEdit::SetDataField(const QString& name) { link_->SetFieldName(name); }

QString TDBEdit::DataField() const { return link_->FieldName(); }

TField* TDBEdit::Field() const { return link_->Field(); }

void TDBEdit::ShowField() {
  modified_ = false;
  const TField* field = Field();
  setText(field ? field->DisplayText() : QString());
  setCursorPosition(0);  // a long title shows from its beginning
  MarkForeignValue(field && field->IsForeignValue());
}

void TDBEdit::ApplyLimits() {
  const TField* field = Field();
  setMaxLength(field && field->Size() > 0 ? field->Size() : kUnlimitedLength);
  setReadOnly(foreign_ || (field && field->ReadOnly()));
}

void TDBEdit::MarkForeignValue(bool foreign) {
  if (foreign == foreign_) return;
  foreign_ = foreign;
  const TField* field = Field();
  setReadOnly(foreign || (field && field->ReadOnly()));
  QFont shown = font();
  shown.setItalic(foreign);
  setFont(shown);
  setToolTip(foreign ? Worded("Stored by another program as it stands; it is kept and cannot be changed here", "Записано другой программой; значение сохраняется как есть, и изменить его здесь нельзя")
                     : QString());
}

void TDBEdit::TextEdited() {
  const QString typed = text();
  const int cursor = cursorPosition();
  bool editing = false;
  // If Edit() throws or refuses, editing stays false and the field's text replaces the typing.
  Guarded([&] { editing = link_->Edit(); });
  if (!editing) {
    ShowField();
    return;
  }
  // Starting a new row in an empty data set showed its empty field over the typing.
  if (text() != typed) {
    setText(typed);
    setCursorPosition(cursor);
  }
  // Set last, because a ShowField during Edit() clears it.
  modified_ = true;
}

void TDBEdit::WriteText() {
  TField* field = Field();
  if (!modified_ || !field) return;
  field->SetText(text());
  // Shows the text as the field now gives it. A SetText that throws skips this, so the typed text
  // and modified_ stay.
  ShowField();
}

void TDBEdit::Revert() {
  ShowField();
  selectAll();
}

void TDBEdit::focusInEvent(QFocusEvent* event) {
  TDataControl::focusInEvent(event);
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
      selectAll();
      break;
    default:
      break;
  }
}

bool TDBEdit::ActOnKeyDown(const TKeyDown& down) {
  if (down.key != VK_ESCAPE) return false;
  Revert();
  return true;
}

bool TDBEdit::ActOnKeyPress(const QString& typed, const QString& key) {
  if (key.isEmpty()) return true;
  if (typed == QLatin1String("\r")) return key != typed;
  if (!AcceptTypedText(Field(), key)) return true;
  if (key == typed) return false;
  insert(key);
  TextEdited();
  return true;
}
