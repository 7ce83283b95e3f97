#pragma once

#include <QCollator>
#include <QStringView>
#include <QtGlobal>
#include <vector>

// The one collation text is ordered by, in sorting and in filter comparisons: Russian,
// case-insensitive, with runs of digits compared by their value, so that designations
// order as they are read (ГОСТ 2.105-95 before ГОСТ 2.105-2019 before ГОСТ 12.1). Each thread has its own (the tables a window
// opens are sorted on worker threads at once); it lives as long as its thread.
const QCollator& RussianCollator();

// Appends to `out` the collation key of `text` (not empty): bytes of which only the last is
// 0, such that the keys of two texts, compared byte by byte (memcmp), order as
// RussianCollator() compares the texts, equal keys for texts it holds equal. Safe on any
// thread: each has a collator of its own, set up as RussianCollator().
void AppendRussianKey(QStringView text, std::vector<quint8>& out);
