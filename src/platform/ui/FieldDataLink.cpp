/*
 * Turns a data set's notifications into a control's callbacks. Opening, scrolling, record and name
 * changes end in DataChanged, so OnDataChange alone keeps a control current. Field looks the name
 * up afresh on each call.
 */
#include "FieldDataLink.h"

#include <QWidget>

#include "DataSet.h"

TFieldDataLink::TFieldDataLink(QWidget* control) : control_(control) {}

void TFieldDataLink::SetFieldName(const QString& name) {
  fieldName_ = name;
  ActiveChanged();
}

TField* TFieldDataLink::Field() const {
  TDataSet* ds = DataSet();
  return ds && !fieldName_.isEmpty() ? ds->FindField(fieldName_) : nullptr;
}

void TFieldDataLink::DataChanged() const {
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::ActiveChanged() {
  if (OnActiveChange) OnActiveChange();
  DataChanged();
}

void TFieldDataLink::DataSetChanged() { DataChanged(); }

void TFieldDataLink::DataSetScrolled() { DataChanged(); }

void TFieldDataLink::RecordChanged(TField* field) {
  // A null field stands for the whole record; changes of other fields are passed over.
  if (!field || field == Field()) DataChanged();
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::UpdateData() {
  if (OnUpdateData) OnUpdateData();
}

bool TFieldDataLink::FocusControl(TField* field) {
  if (!field || field != Field() || !control_->isVisible() || !control_->isEnabled()) return false;
  control_->setFocus(Qt::OtherFocusReason);
  return true;
}
