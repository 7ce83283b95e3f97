#include "DBLookupComboBox.h"

#include "AccessibleControls.h"
#include "Application.h"
#include "DataSet.h"
#include "FieldDataLink.h"
#include "LookupList.h"

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent)
    : TDataControl(parent),
      dataLink_(std::make_unique<TFieldDataLink>(this)),
      listLink_(std::make_unique<TFieldDataLink>(this)) {
  InstallAccessibleControls();
  setEditable(false);
  dataLink_->OnDataChange = [this] { ShowKey(); };
  listLink_->OnDataChange = [this] { FillList(); };
  connect(this, &QComboBox::activated, this, [this](int item) { Guarded([&] { Choose(item); }); });
}

TDBLookupComboBox::~TDBLookupComboBox() = default;

void TDBLookupComboBox::SetDataSource(TDataSource* source) { dataLink_->SetDataSource(source); }

TDataSource* TDBLookupComboBox::DataSource() const { return dataLink_->DataSource(); }

void TDBLookupComboBox::SetDataField(const QString& name) { dataLink_->SetFieldName(name); }

QString TDBLookupComboBox::DataField() const { return dataLink_->FieldName(); }

TField* TDBLookupComboBox::Field() const { return dataLink_->Field(); }

void TDBLookupComboBox::SetListSource(TDataSource* source) { listLink_->SetDataSource(source); }

TDataSource* TDBLookupComboBox::ListSource() const { return listLink_->DataSource(); }

void TDBLookupComboBox::SetKeyField(const QString& name) {
  keyField_ = name;
  FillList();
}

void TDBLookupComboBox::SetListField(const QString& name) {
  listField_ = name;
  FillList();
}

QVariant TDBLookupComboBox::KeyValue() const { return currentIndex() < 0 ? QVariant() : itemData(currentIndex()); }

void TDBLookupComboBox::FillList() {
  FillLookupItems(this, listLink_->Active() ? listLink_->DataSet() : nullptr, keyField_, listField_);
  ShowKey();
}

void TDBLookupComboBox::ShowKey() {
  const TField* field = Field();
  setCurrentIndex(field ? FindLookupItem(this, field->Value()) : -1);
}

void TDBLookupComboBox::Choose(int item) {
  const QVariant key = itemData(item);
  Guarded([&] {
    TField* field = Field();
    if (field && dataLink_->Edit()) field->SetValue(key);
  });
  // Shows the key now stored, which is the former one when the choice was refused.
  ShowKey();
}
