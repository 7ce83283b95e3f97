#pragma once

#include <initializer_list>

class TDataSet;

// Opens a window's data sets in this order while the window is built, their tables read at
// the same time (OpenDataSetsInParallel). A data set that cannot open is reported on its
// own in the standard error box, after the data sets before it opened, and stays closed,
// and the next one opens. A cancelled login stops at once: the later data sets stay closed and
// ELoginCancelled goes on to the window's constructor, so the window is not opened and the
// command that opened it shows that one message.
void OpenDataSets(std::initializer_list<TDataSet*> dataSets);
