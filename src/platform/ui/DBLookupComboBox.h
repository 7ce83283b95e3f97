#pragma once

#include <QComboBox>
#include <QVariant>
#include <functional>
#include <memory>

#include "KeyDown.h"
#include "Object.h"

class TDataSource;
class TField;
class TFieldDataLink;

// A drop-down list bound to a key field of the current record: it offers the rows of a
// list data set (their ListField) and shows the row whose KeyField equals the data field's
// value, nothing when none does. Choosing a row, with the mouse or the keyboard, puts the
// data set into edit and stores the row's key in the data field at once.
class TDBLookupComboBox : public QComboBox {
  Q_OBJECT

 public:
  // An empty box in `parent`, bound to nothing.
  explicit TDBLookupComboBox(QWidget* parent = nullptr);
  ~TDBLookupComboBox() override;

  // The record's data source; null shows nothing.
  void SetDataSource(TDataSource* source);
  // The record's data source, or null.
  TDataSource* DataSource() const;
  // The record's key field, by name.
  void SetDataField(const QString& name);
  // The name of the record's key field.
  QString DataField() const;
  // The record's key field, or null.
  TField* Field() const;
  // The data source of the list; its rows are offered in their order.
  void SetListSource(TDataSource* source);
  // The list's data source, or null.
  TDataSource* ListSource() const;
  // The list's field whose value is stored in the data field.
  void SetKeyField(const QString& name);
  // The name of the list's key field.
  QString KeyField() const { return keyField_; }
  // The list's field whose text is shown.
  void SetListField(const QString& name);
  // The name of the list's shown field.
  QString ListField() const { return listField_; }
  // The key of the row shown; Null when none is.
  QVariant KeyValue() const;

  // Runs for every key before the box acts on it; setting the code to 0 drops the key.
  TKeyDownEvent OnKeyDown;
  // Runs for every character typed, Enter ('\r') included; setting it to 0 drops it.
  std::function<void(TObject* sender, QChar& key)> OnKeyPress;
  // Runs when the focus has left the box for another control of the window.
  std::function<void(TObject* sender)> OnExit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void FillList();
  void ShowKey();
  void Choose(int item);
  bool HandleKey(const QKeyEvent& event);

  std::unique_ptr<TFieldDataLink> dataLink_;
  std::unique_ptr<TFieldDataLink> listLink_;
  QString keyField_;
  QString listField_;
  bool focused_ = false;
};
