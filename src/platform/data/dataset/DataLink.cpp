/*
 * Registers a link with its data source and reaches the data set through that source on each call,
 * keeping no data set pointer of its own.
 */
#include "DataLink.h"

#include "DataSet.h"
#include "DataSource.h"

// ActiveChanged runs here as the base's empty hook, since the derived part is already destroyed.
TDataLink::~TDataLink() { SetDataSource(nullptr); }

void TDataLink::SetDataSource(TDataSource* source) {
  if (source == source_) return;
  if (source_) source_->RemoveLink(this);
  source_ = source;
  if (source_) source_->AddLink(this);
  ActiveChanged();
}

TDataSet* TDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

bool TDataLink::Active() const { return DataSet() && DataSet()->Active(); }

bool TDataLink::Edit() {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return false;
  // Without AutoEdit a browsing data set stays in browse, and the result is false.
  if (ds->State() == dsBrowse && source_->AutoEdit) ds->Edit();
  return ds->State() == dsEdit || ds->State() == dsInsert;
}
