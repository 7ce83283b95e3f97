#include "PackedRecords.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
using TOrdinalOf = qint64 TPackedRecord::*;

// Moves `from` into `to` in the order of one byte of an ordinal less its least value,
// keeping the order of records with the same byte. Returns false, moving nothing, when
// every record has the same byte there.
bool SortByByte(const std::vector<TPackedRecord>& from, std::vector<TPackedRecord>& to, TOrdinalOf ordinal,
                quint64 least, int shift) {
  const auto digit = [&](const TPackedRecord& p) { return size_t((quint64(p.*ordinal) - least) >> shift) & 0xFF; };
  std::array<size_t, 256> place{};
  for (const TPackedRecord& p : from) ++place[digit(p)];
  if (place[digit(from.front())] == from.size()) return false;
  size_t start = 0;
  for (size_t& count : place) start += std::exchange(count, start);
  for (const TPackedRecord& p : from) to[place[digit(p)]++] = p;
  return true;
}

// Sorts `packed` stably by one ordinal, byte by byte from the lowest, over the bytes in
// which its values differ; `spare` is as large and is left with any content.
void SortByOrdinal(std::vector<TPackedRecord>& packed, std::vector<TPackedRecord>& spare, TOrdinalOf ordinal) {
  const auto [low, high] = std::minmax_element(packed.begin(), packed.end(),
                                               [ordinal](const auto& a, const auto& b) { return a.*ordinal < b.*ordinal; });
  const quint64 least = quint64((*low).*ordinal), span = quint64((*high).*ordinal) - least;
  for (int shift = 0; shift < 64 && (span >> shift) != 0; shift += 8)
    if (SortByByte(packed, spare, ordinal, least, shift)) packed.swap(spare);
}
}  // namespace

void SortPacked(std::vector<TPackedRecord>& packed) {
  const bool inRecordOrder = std::is_sorted(packed.begin(), packed.end(),
                                            [](const auto& a, const auto& b) { return a.record < b.record; });
  if (packed.size() < 2 || !inRecordOrder) {
    std::sort(packed.begin(), packed.end());
    return;
  }
  std::vector<TPackedRecord> spare(packed.size());
  SortByOrdinal(packed, spare, &TPackedRecord::second);
  SortByOrdinal(packed, spare, &TPackedRecord::first);
}
