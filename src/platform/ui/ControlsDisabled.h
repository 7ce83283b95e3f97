#pragma once

#include "DataSet.h"

// For the guard's scope the controls of a data set are not told of its moves
// (DisableControls); as the scope ends, by its end or by an error, they are told again and
// refreshed once (EnableControls). Guards nest. The data set must outlive the guard.
class TControlsDisabled {
 public:
  // Stops notifying the controls of `dataSet`.
  explicit TControlsDisabled(TDataSet* dataSet) : dataSet_(dataSet) { dataSet_->DisableControls(); }
  // Notifies them again; a control that fails to refresh raises here, as EnableControls does.
  ~TControlsDisabled() noexcept(false) { dataSet_->EnableControls(); }

  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

 private:
  TDataSet* dataSet_;
};
