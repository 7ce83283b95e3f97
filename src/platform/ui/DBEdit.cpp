/*
 * Keeps a line edit and one data set field in step through a field data link, whose callbacks load
 * the field into the box and ask for its text back. Typing puts the data set into edit and sets
 * modified_; WriteText writes only while that flag is set, and ShowField clears it. Keys pass the
 * window's handlers and the field's character check before the line edit acts on them.
 */
#include "DBEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "Application.h"
#include "ControlExit.h"
#include "DataSet.h"
#include "FieldDataLink.h"
#include "FieldTyping.h"
#include "KeyDown.h"
#include "KeyCodes.h"

namespace {
// What a line edit takes when the field sets no limit.
constexpr int kUnlimitedLength = 32767;
}  // namespace

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), link_(std::make_unique<TFieldDataLink>(this)) {
  link_->OnActiveChange = [this] { ApplyLimits(); };
  link_->OnDataChange = [this] { ShowField(); };
  link_->OnUpdateData = [this] { WriteText(); };
  // Qt sends textEdited for the user's changes but not for setText(), so showing a field does not
  // count as typing.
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
  // The same rule as in ApplyLimits, so neither of the two undoes the other's read-only state.
  setReadOnly(foreign || (field && field->ReadOnly()));
  QFont shown = font();
  shown.setItalic(foreign);
  setFont(shown);
  setToolTip(foreign ? QStringLiteral("Stored by another program as it stands; it is kept and cannot be changed here")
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

void TDBEdit::keyPressEvent(QKeyEvent* event) {
  // Stays true when a handler throws, so the failed key is not typed as well.
  bool consumed = true;
  Guarded([&] { consumed = HandleKey(*event); });
  if (consumed)
    event->accept();
  else
    QLineEdit::keyPressEvent(event);
}

bool TDBEdit::HandleKey(const QKeyEvent& event) {
  const TKeyDown down = RunKeyDown(this, OnKeyDown, event);
  if (down.ran && down.key == 0) return true;
  if (down.key == VK_ESCAPE) {
    Revert();
    return true;
  }
  const QString typed = down.typed;
  if (typed.isEmpty()) return false;
  const QString c = RunKeyPress(this, OnKeyPress, typed);
  if (c.isEmpty()) return true;
  // An unchanged Enter goes on to the line edit; a replaced one is consumed.
  if (typed == QLatin1String("\r")) return c != typed;
  if (!AcceptTypedText(Field(), c)) return true;
  if (c == typed) return false;
  insert(c);
  TextEdited();
  return true;
}

void TDBEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  focused_ = true;
}

void TDBEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!focused_ || !IsControlExit(this, event->reason())) return;
  // A refused text sets this again through focusInEvent, so the next attempt to leave is checked
  // too.
  focused_ = false;
  if (!Guarded([this] { WriteText(); })) {
    // The text stays for the user to correct, in the box that still has the focus.
    setFocus(Qt::OtherFocusReason);
    return;
  }
  Guarded([this] {
    if (OnExit) OnExit(this);
  });
}
