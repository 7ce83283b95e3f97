#include "KeyedRecords.h"

#include "RunInParallel.h"
#include "SortInParallel.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kHeadBytes = sizeof(TKeyedRecord::head);

// Eight bytes of `r`'s key from `at`, big-endian, 0 past its end.
quint64 EightBytes(const TKeyedRecord& r, size_t at) {
  quint64 value = 0;
  for (size_t i = at; i < at + 8; ++i) value = (value << 8) | (i < r.length ? r.key[i] : 0);
  return value;
}

void LoadHeads(TKeyedRecord* first, TKeyedRecord* last, size_t depth) {
  for (TKeyedRecord* r = first; r != last; ++r) {
    r->head[0] = EightBytes(*r, depth);
    r->head[1] = EightBytes(*r, depth + 8);
  }
}

bool HeadLess(const TKeyedRecord& a, const TKeyedRecord& b) {
  return a.head[0] != b.head[0] ? a.head[0] < b.head[0] : a.head[1] < b.head[1];
}

bool SameHead(const TKeyedRecord& a, const TKeyedRecord& b) { return a.head[0] == b.head[0] && a.head[1] == b.head[1]; }

// The runs of [first, last), sorted by their heads at `depth`, whose heads are equal and whose
// keys go on past them, sorted by the bytes that follow, run by run.
void SortRuns(TKeyedRecord* first, TKeyedRecord* last, size_t depth);

// Sorts [first, last), whose keys agree before `depth`, by the rest of their keys.
void SortFrom(TKeyedRecord* first, TKeyedRecord* last, size_t depth) {
  LoadHeads(first, last, depth);
  std::sort(first, last, HeadLess);
  SortRuns(first, last, depth);
}

void SortRuns(TKeyedRecord* first, TKeyedRecord* last, size_t depth) {
  while (first != last) {
    TKeyedRecord* end = first + 1;
    bool longer = first->length > depth + kHeadBytes;
    for (; end != last && SameHead(*end, *first); ++end) longer = longer || end->length > depth + kHeadBytes;
    // Keys end with their one byte 0: equal heads that hold it are equal keys.
    if (end - first > 1 && longer) SortFrom(first, end, depth + kHeadBytes);
    first = end;
  }
}
}  // namespace

void SortKeyedRecords(std::vector<TKeyedRecord>& keyed, size_t threads) {
  LoadHeads(keyed.data(), keyed.data() + keyed.size(), 0);
  SortInParallel(keyed, HeadLess, threads);
  // The runs of equal heads are sorted on, in shares that begin where a run begins.
  constexpr size_t kShare = 65536;
  std::vector<size_t> starts{0};
  for (size_t at = kShare; at < keyed.size(); at += kShare) {
    size_t start = std::max(at, starts.back());
    while (start < keyed.size() && SameHead(keyed[start - 1], keyed[start])) ++start;
    if (start < keyed.size() && start > starts.back()) starts.push_back(start);
  }
  starts.push_back(keyed.size());
  RunInParallel(
      starts.size() - 1, [&](size_t share) { SortRuns(keyed.data() + starts[share], keyed.data() + starts[share + 1], 0); },
      threads);
}

bool SameKey(const TKeyedRecord& a, const TKeyedRecord& b) {
  return a.length == b.length && std::memcmp(a.key, b.key, a.length) == 0;
}
