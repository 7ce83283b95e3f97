/*
 * Fans out the events of one data set to the attached links, then raises this source's own
 * handlers. SetDataSet keeps both sides in step by registering with the new data set and leaving
 * the old one, and then tells the links that the active data set changed.
 */
#include "DataSource.h"

#include "DataLink.h"
#include "DataSet.h"

#include <algorithm>

TDataSource::TDataSource(QObject* owner) : QObject(owner) {}

TDataSource::~TDataSource() {
  // Handlers must not run inside a destructor: the links and the data set forget this source untold.
  for (TDataLink* link : links_) link->source_ = nullptr;
  if (dataSet_) dataSet_->RemoveDataSource(this);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) dataSet_->RemoveDataSource(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->AddDataSource(this);
  for (TDataLink* link : std::vector<TDataLink*>(links_)) link->ActiveChanged();
}

void TDataSource::AddLink(TDataLink* link) { links_.push_back(link); }

void TDataSource::RemoveLink(TDataLink* link) { links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end()); }

void TDataSource::DataEvent(TDataEvent event, TField* field, bool* handled) {
  // A hook may detach links (a window closing); iterate over a copy.
  const std::vector<TDataLink*> links(links_);
  // Searches links_ by pointer value without touching the link, so one detached by an earlier
  // hook, and perhaps destroyed, is skipped.
  auto alive = [this](TDataLink* l) { return std::find(links_.begin(), links_.end(), l) != links_.end(); };
  for (TDataLink* link : links) {
    if (!alive(link)) continue;
    switch (event) {
      case TDataEvent::deActiveChange: link->ActiveChanged(); break;
      case TDataEvent::deDataSetChange: link->DataSetChanged(); break;
      case TDataEvent::deDataSetScroll: link->DataSetScrolled(); break;
      case TDataEvent::deRecordChange: link->RecordChanged(field); break;
      case TDataEvent::deUpdateState: link->EditingChanged(); break;
      case TDataEvent::deUpdateRecord: link->UpdateData(); break;
      case TDataEvent::deCheckBrowseMode: link->CheckBrowseMode(); break;
      case TDataEvent::deFocusControl:
        // The first link to take the focus ends the search, as later ones see *handled set. Only
        // this event reads the pointer.
        if (!*handled && link->FocusControl(field)) *handled = true;
        break;
    }
  }
  // Runs after the loop, so OnUpdateData sees the edits of all links and can still adjust them
  // before a post.
  switch (event) {
    case TDataEvent::deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    case TDataEvent::deRecordChange:
    case TDataEvent::deDataSetChange:
    case TDataEvent::deDataSetScroll:
      if (OnDataChange) OnDataChange(this, field);
      break;
    default: break;
  }
}
