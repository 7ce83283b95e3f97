#pragma once

class TDataSet;

// The save-on-leave rule: posts `dataSet` when it is in edit or insert state, and does
// nothing otherwise. A failed post throws, leaving the data set in its state.
void SaveOnLeave(TDataSet* dataSet);
