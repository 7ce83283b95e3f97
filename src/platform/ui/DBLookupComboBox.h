#pragma once

#include <QComboBox>
#include <QVariant>
#include <memory>

#include "DataControl.h"

class TDataSource;
class TField;
class TFieldDataLink;

// A drop-down list bound to a key field of the current record: it offers the rows of a
// list data set (their ListField) and shows the row whose KeyField equals the data field's
// value, nothing when none does. Choosing a row, with the mouse or the keyboard, puts the
// data set into edit and stores the row's key in the data field at once. Its keys and its
// exit run as TDataControl says; a character its key-press handler changed is not typed.
class TDBLookupComboBox : public TDataControl<QComboBox> {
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

 private:
  void FillList();
  void ShowKey();
  void Choose(int item);

  std::unique_ptr<TFieldDataLink> dataLink_;
  std::unique_ptr<TFieldDataLink> listLink_;
  QString keyField_;
  QString listField_;
};
