/*
 * Posts pending changes when the user leaves a data set or closes its window.
 */
#include "SaveOnLeave.h"

#include "DataSet.h"
#include "Exceptions.h"

void SaveOnLeave(TDataSet* dataSet) {
  if (dataSet->State() == dsEdit || dataSet->State() == dsInsert) dataSet->Post();
}

void SaveBeforeClose(TDataSet* dataSet) {
  if (dataSet->State() != dsEdit && dataSet->State() != dsInsert) return;
  // Asked afresh each time, since UpdateRecord can mark the row modified.
  const auto untouchedNewRow = [dataSet] { return dataSet->State() == dsInsert && !dataSet->Modified(); };
  try {
    dataSet->UpdateRecord();  // the controls write what was typed
  } catch (const Exception&) {
    // An error from gathering is dropped only when the row is about to be cancelled anyway.
    if (!untouchedNewRow()) throw;
  }
  if (untouchedNewRow()) dataSet->Cancel();
  else dataSet->Post();
}
