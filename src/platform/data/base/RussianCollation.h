#pragma once

#include <QCollator>

// The one collation text is ordered by, in sorting and in filter comparisons: Russian,
// case-insensitive, with runs of digits compared by their value, so that designations
// order as they are read (ГОСТ 2.105-95 before ГОСТ 2.105-2019 before ГОСТ 12.1). Each thread has its own (the tables a window
// opens are sorted on worker threads at once); it lives as long as its thread.
const QCollator& RussianCollator();
