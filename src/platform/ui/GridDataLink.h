#pragma once

#include "DataLink.h"

class TDBGrid;

// The link of a data grid to its data source: hands each event of the data set to the grid.
class TGridDataLink : public TDataLink {
 public:
  // The link of `grid`.
  explicit TGridDataLink(TDBGrid* grid) : grid_(grid) {}

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled() override;
  void RecordChanged(TField* field) override;
  void EditingChanged() override;
  void UpdateData() override;
  bool FocusControl(TField* field) override;

 private:
  TDBGrid* grid_;
};
