/*
 * Forwards the events of the master's data source to the detail data set; MasterChanged gets false
 * only when the link's active state changes.
 */
#include "MasterDataLink.h"

#include "DataSet.h"

void TMasterDataLink::ActiveChanged() { detail_->MasterChanged(false); }

void TMasterDataLink::DataSetChanged() { detail_->MasterChanged(true); }

void TMasterDataLink::DataSetScrolled() { detail_->MasterChanged(true); }

void TMasterDataLink::RecordChanged(TField* field) {
  // A change in a field other than the master field leaves the key alone; a null `field` names
  // none, so the detail is told.
  if (!field || field->FieldName().compare(detail_->MasterFields(), Qt::CaseInsensitive) == 0) detail_->MasterChanged(true);
}

void TMasterDataLink::EditingChanged() { detail_->MasterChanged(true); }

void TMasterDataLink::CheckBrowseMode() {
  if (detail_->Active()) detail_->CheckBrowseMode();
}
