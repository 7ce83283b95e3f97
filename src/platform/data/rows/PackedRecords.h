#pragma once

#include <QtGlobal>
#include <vector>

// A record with the ordinals of up to two sort terms, a descending term's inverted (~x
// reverses the order of every qint64), ordered as a whole: ties fall to table order.
struct TPackedRecord {
  qint64 first, second;
  int record;
  bool operator<(const TPackedRecord& o) const {
    if (first != o.first) return first < o.first;
    if (second != o.second) return second < o.second;
    return record < o.record;
  }
};

// Sorts `packed` by operator<. Given in ascending record order, as a data set's records
// come, it takes time in proportion to the records: a stable sort by each byte in which
// the ordinals differ, the second term's first; in any other order it compares.
void SortPacked(std::vector<TPackedRecord>& packed);
