#include "SaveOnLeave.h"

#include "DataSet.h"

void SaveOnLeave(TDataSet* dataSet) {
  if (dataSet->State() == dsEdit || dataSet->State() == dsInsert) dataSet->Post();
}
