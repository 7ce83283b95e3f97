#pragma once

class TDataSet;

// The save-on-leave rule: posts `dataSet` when it is in edit or insert state, and does
// nothing otherwise. A failed post throws, leaving the data set in its state.
void SaveOnLeave(TDataSet* dataSet);

// Saving before a window closes: a pending change is gathered and posted as SaveOnLeave
// does, but a new row that nothing was typed into is dropped, so it never blocks closing.
// A failed save throws, leaving the data set in its state.
void SaveBeforeClose(TDataSet* dataSet);
