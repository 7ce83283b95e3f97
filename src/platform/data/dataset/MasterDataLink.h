#pragma once

#include "DataLink.h"

class TDataSet;

// The link of a detail data set to its master's data source. Before the master changes
// its current row or rows (a cancel of the master's edit excepted), the detail settles its
// own pending change (an error stops the master); after such a change the detail takes the
// master's key again and, when it differs from the one applied, settles its pending change
// and shows the rows of the new key from its first row.
class TMasterDataLink : public TDataLink {
 public:
  // `detail` owns the link.
  explicit TMasterDataLink(TDataSet* detail) : detail_(detail) {}

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled() override;
  void RecordChanged(TField* field) override;
  void EditingChanged() override;
  void CheckBrowseMode() override;

 private:
  TDataSet* detail_;
};
