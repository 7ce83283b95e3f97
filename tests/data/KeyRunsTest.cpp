/*
 * Checks TKeyRuns against a plain linear scan. Each case is a list of keys in which equal keys
 * stand together. The test builds the runs from the list's size and a callback giving the key at a
 * position, then asks Find for keys in the list, their neighbours and values far away. Every
 * answer must equal the one from RunByScan, so a new case needs only a key list and no expected
 * positions.
 */
#include "KeyRuns.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <limits>

// Where each card's detail rows run in an order sorted on the card key first.

namespace {
struct KeyRunsCase {
  const char* name;
  std::vector<qint64> keys;  // the order's first sort term, position by position
};

void PrintTo(const KeyRunsCase& c, std::ostream* os) { *os << c.name; }

// The positions holding `key`, found by looking at every position.
std::pair<size_t, size_t> RunByScan(const std::vector<qint64>& keys, qint64 key) {
  // The result is half-open: in {1, 1, 2, 4, 4, 4, 5, 9} key 4 gives {3, 6}. The end is the first
  // differing key, so equal keys must be adjacent, while ascending or descending makes no
  // difference.
  const auto first = std::find(keys.begin(), keys.end(), key);
  if (first == keys.end()) return {0, 0};
  const auto last = std::find_if(first, keys.end(), [key](qint64 k) { return k != key; });
  return {size_t(first - keys.begin()), size_t(last - keys.begin())};
}

class KeyRunsTest : public ::testing::TestWithParam<KeyRunsCase> {};

TEST_P(KeyRunsTest, FindsEachKeysRunAndNothingForAKeyNotHeld) {
  const std::vector<qint64>& keys = GetParam().keys;
  const TKeyRuns runs(keys.size(), [&keys](size_t at) { return keys[at]; });
  std::vector<qint64> probes = {std::numeric_limits<qint64>::min(), -1, 0, 1, 2, 3, 5, 1000, 999'999'999,
                                std::numeric_limits<qint64>::max()};
  // The neighbours catch a run found for a key that is merely close. ExtremeKeys stays one step
  // inside both limits because key - 1 and key + 1 would otherwise overflow.
  for (qint64 key : keys) probes.insert(probes.end(), {key - 1, key, key + 1});
  for (qint64 key : probes) EXPECT_EQ(runs.Find(key), RunByScan(keys, key)) << "key " << key;
}

// Multiples of 7 are skipped and multiples of 4 add zero rows, so card 6 gives two rows and cards
// 7 and 8 none.
std::vector<qint64> CloseKeysWithGaps() {
  std::vector<qint64> keys;
  for (qint64 card = 1; card <= 300; ++card)
    if (card % 7 != 0)
      for (qint64 row = 0; row < card % 4; ++row) keys.push_back(card);
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Orders, KeyRunsTest,
    ::testing::Values(KeyRunsCase{"Empty", {}}, KeyRunsCase{"OneRow", {5}},
                      KeyRunsCase{"CloseKeysAscending", {1, 1, 2, 4, 4, 4, 5, 9}},
                      KeyRunsCase{"CloseKeysDescending", {9, 5, 4, 4, 4, 2, 1, 1}},
                      KeyRunsCase{"ManyCardsSomeWithoutRows", CloseKeysWithGaps()},
                      KeyRunsCase{"KeysFarApart", {-5, -5, 3, 1000, 1000, 999'999'999}},
                      KeyRunsCase{"KeysFarApartDescending", {999'999'999, 1000, 3, 3, -5}},
                      KeyRunsCase{"ExtremeKeys", {std::numeric_limits<qint64>::min() + 1, 0, std::numeric_limits<qint64>::max() - 1}}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
