#include "PackedRecords.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <random>

// Sorting records by the packed ordinals of their sort terms: by bytes when they come in
// record order, by comparison otherwise; the result is the one order either way.

namespace {
struct PackedCase {
  const char* name;
  size_t records;
  qint64 lowest, highest;  // the ordinals drawn lie in [lowest, highest]
  bool inverted;           // the first term descending: its ordinals inverted
  bool shuffled;           // the records not in record order
};

void PrintTo(const PackedCase& c, std::ostream* os) { *os << c.name; }

class PackedRecordsTest : public ::testing::TestWithParam<PackedCase> {};

TEST_P(PackedRecordsTest, SortsAsComparingWholeRecordsDoes) {
  const PackedCase& c = GetParam();
  std::mt19937_64 random(42);
  std::uniform_int_distribution<qint64> ordinal(c.lowest, c.highest);
  std::uniform_int_distribution<qint64> number(0, 3);
  std::vector<TPackedRecord> packed;
  for (size_t r = 0; r < c.records; ++r) {
    const qint64 first = ordinal(random);
    packed.push_back({c.inverted ? ~first : first, number(random), int(r)});
  }
  if (c.shuffled) std::shuffle(packed.begin(), packed.end(), random);
  std::vector<TPackedRecord> expected = packed;
  std::sort(expected.begin(), expected.end());
  SortPacked(packed);
  ASSERT_EQ(packed.size(), expected.size());
  for (size_t i = 0; i < packed.size(); ++i) ASSERT_EQ(packed[i].record, expected[i].record) << "position " << i;
}

constexpr qint64 kLeast = std::numeric_limits<qint64>::min(), kMost = std::numeric_limits<qint64>::max();

INSTANTIATE_TEST_SUITE_P(
    Orders, PackedRecordsTest,
    ::testing::Values(PackedCase{"Empty", 0, 0, 0, false, false}, PackedCase{"OneRecord", 1, 5, 5, false, false},
                      PackedCase{"AllOrdinalsEqual", 1000, 7, 7, false, false},
                      PackedCase{"CardKeysOfDetails", 50000, 1, 20000, false, false},
                      PackedCase{"CardKeysDescending", 50000, 1, 20000, true, false},
                      PackedCase{"NegativeAndPositive", 20000, -300, 300, false, false},
                      PackedCase{"WholeRange", 20000, kLeast, kMost, false, false},
                      PackedCase{"WholeRangeDescending", 20000, kLeast, kMost, true, false},
                      PackedCase{"NotInRecordOrder", 20000, 1, 500, false, true}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
