/*
 * Collapses a sorted order into one run per key, then keeps either a table indexed by key or the
 * sorted runs, never both; Find tells which by whether the table is empty.
 */
#include "KeyRuns.h"

#include <algorithm>

TKeyRuns::TKeyRuns(size_t size, const std::function<qint64(size_t)>& keyAt) {
  for (size_t at = 0; at < size; ++at) {
    const qint64 key = keyAt(at);
    if (runs_.empty() || runs_.back().key != key) runs_.push_back({key, quint32(at), quint32(at)});
    runs_.back().last = quint32(at + 1);
  }
  if (runs_.empty()) return;
  if (runs_.front().key > runs_.back().key) std::reverse(runs_.begin(), runs_.end());
  // Unsigned, as the distance between far keys can overflow qint64. Keys 5, 5, 7 give span 2,
  // below 4 * 2 + 64, so the table is {0,2}, {0,0}, {2,3}, the gap at 6 reading as empty.
  const quint64 span = quint64(runs_.back().key) - quint64(runs_.front().key);
  // A table of up to four entries per key held is worth its memory.
  if (span >= 4 * quint64(runs_.size()) + 64) return;
  lowest_ = runs_.front().key;
  table_.assign(size_t(span) + 1, {0, 0});
  for (const TRun& run : runs_) table_[size_t(run.key - lowest_)] = {run.first, run.last};
  runs_ = {};
}

std::pair<size_t, size_t> TKeyRuns::Find(qint64 key) const {
  if (!table_.empty()) {
    if (key < lowest_ || quint64(key) - quint64(lowest_) >= table_.size()) return {0, 0};
    return table_[size_t(key - lowest_)];
  }
  const auto run = std::lower_bound(runs_.begin(), runs_.end(), key, [](const TRun& r, qint64 k) { return r.key < k; });
  if (run == runs_.end() || run->key != key) return {0, 0};
  return {run->first, run->last};
}
