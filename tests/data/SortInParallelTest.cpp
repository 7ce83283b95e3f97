#include "SortInParallel.h"

#include <gtest/gtest.h>
#include <random>

// A large sort shared out among threads gives what one sort gives.

namespace {
TEST(SortInParallelTest, GivesTheOrderOfOneSortWhateverTheThreads) {
  std::mt19937 random(7);
  for (size_t size : {size_t(0), size_t(1), size_t(1000), size_t(200000), size_t(300001)}) {
    std::vector<int> values(size);
    for (int& v : values) v = int(random() % 5000);  // many equal values
    std::vector<int> expected = values;
    std::sort(expected.begin(), expected.end(), std::greater<int>());
    for (size_t threads : {size_t(1), size_t(2), size_t(3), size_t(8)}) {
      std::vector<int> sorted = values;
      SortInParallel(sorted, std::greater<int>(), threads);
      ASSERT_EQ(sorted, expected) << size << " values on " << threads << " threads";
    }
  }
}
}  // namespace
