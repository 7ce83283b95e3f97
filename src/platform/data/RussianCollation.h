#pragma once

#include <QCollator>

// The one collation text is ordered by, in sorting and in filter comparisons: Russian,
// case-insensitive, without numeric mode. Shared by the whole (single-threaded) program.
const QCollator& RussianCollator();
