#pragma once

#include <QLineEdit>
#include <memory>

#include "DataControl.h"

class TDataSource;
class TField;
class TFieldDataLink;

// An edit box bound to one field of the current record: it shows the field's text and
// follows the record, takes at most the field's Size characters and, for an integer field,
// only its characters (any other beeps). The first change puts the data set into edit.
// Leaving it for another control of the window writes a changed text into the field
// first; when the field refuses it, the error is shown, the box keeps the focus and
// OnExit does not run (TDataControl). Esc reverts the text typed. Arriving from the
// keyboard or by a focus move of the program selects the whole text, so that typing
// replaces it; a mouse click places the caret.
class TDBEdit : public TDataControl<QLineEdit> {
  Q_OBJECT

 public:
  // An empty box in `parent`, bound to nothing.
  explicit TDBEdit(QWidget* parent = nullptr);
  ~TDBEdit() override;

  // Shows a field of the data set of `source`; null shows nothing.
  void SetDataSource(TDataSource* source);
  // The data source, or null.
  TDataSource* DataSource() const;
  // Shows the field named `name`.
  void SetDataField(const QString& name);
  // The name of the field shown.
  QString DataField() const;
  // The field shown, or null.
  TField* Field() const;
  // True while the box holds text typed and not yet written into the field.
  bool Modified() const { return modified_; }
  // True while the field holds a value another program stored that it cannot show as its
  // kind (a text in a date column): the box then shows it as stored, in italics, read-only,
  // with a hint saying why.
  bool ShowsForeignValue() const { return foreign_; }

 protected:
  // Esc reverts the text typed.
  bool ActOnKeyDown(const TKeyDown& down) override;
  // Enter goes on to the box unless its handler changed it; a character the field refuses
  // beeps and is dropped, and one the handler replaced is typed in its place.
  bool ActOnKeyPress(const QString& typed, const QString& key) override;
  // Writes a changed text into the field.
  void WriteOnExit() override { WriteText(); }
  // Selects the whole text unless the focus came by the mouse or back from a popup or
  // another window.
  void focusInEvent(QFocusEvent* event) override;

 private:
  void ShowField();
  void ApplyLimits();
  void MarkForeignValue(bool foreign);
  void TextEdited();
  void WriteText();
  void Revert();

  std::unique_ptr<TFieldDataLink> link_;
  bool modified_ = false;
  bool foreign_ = false;
};
