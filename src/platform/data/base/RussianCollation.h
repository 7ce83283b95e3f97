#pragma once

#include <QCollator>

// The one collation text is ordered by, in sorting and in filter comparisons: Russian,
// case-insensitive, without numeric mode. Each thread has its own (the tables a window
// opens are sorted on worker threads at once); it lives as long as its thread.
const QCollator& RussianCollator();
