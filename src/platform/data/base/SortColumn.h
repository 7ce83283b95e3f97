#pragma once

#include <vector>

// One term of a sort order resolved to a stored column: the column's index among the
// data set's stored columns and its direction.
struct TSortColumn {
  int column = -1;
  bool descending = false;

  friend bool operator==(const TSortColumn&, const TSortColumn&) = default;
};

// The terms of a sort order, first term first; empty for table order.
using TSortColumns = std::vector<TSortColumn>;
