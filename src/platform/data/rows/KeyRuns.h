#pragma once

#include <QtGlobal>
#include <functional>
#include <utility>
#include <vector>

// Where each number runs in an order sorted on it first (the detail rows of each card):
// made in one pass over the order. A look-up indexes a table when the numbers lie close
// together, as a table's keys do, and is a binary search among the numbers otherwise.
class TKeyRuns {
 public:
  // `keyAt(i)` is the number at position i of an order of `size` positions, sorted on it
  // (up or down) before anything else.
  TKeyRuns(size_t size, const std::function<qint64(size_t at)>& keyAt);
  // The positions [first, last) that hold `key`; an empty range when none does.
  std::pair<size_t, size_t> Find(qint64 key) const;

 private:
  struct TRun {
    qint64 key;
    quint32 first, last;
  };
  std::vector<TRun> runs_;                          // by key, when the keys lie far apart
  qint64 lowest_ = 0;                               // the lowest key, when they lie close
  std::vector<std::pair<quint32, quint32>> table_;  // the run of lowest_ + i
};
