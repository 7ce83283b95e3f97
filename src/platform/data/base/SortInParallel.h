#pragma once

#include "RunInParallel.h"

#include <algorithm>
#include <iterator>
#include <vector>

// Sorts `items` by `less` (not stably), the work shared out among up to `threads` threads
// when there are many items: each sorts a share, and the shares are merged pairwise,
// pairs at once. `less` must be safe to call from several threads at a time.
template <typename T, typename Less>
void SortInParallel(std::vector<T>& items, Less less, size_t threads) {
  constexpr size_t kLeastShare = 32768;
  size_t shares = 1;
  while (shares * 2 <= threads && items.size() / (shares * 2) >= kLeastShare) shares *= 2;
  if (shares == 1) {
    std::sort(items.begin(), items.end(), less);
    return;
  }
  const auto bound = [&](size_t share) { return items.size() * share / shares; };
  RunInParallel(shares, [&](size_t share) {
    std::sort(items.begin() + ptrdiff_t(bound(share)), items.begin() + ptrdiff_t(bound(share + 1)), less);
  });
  std::vector<T> merged(items.size());
  for (size_t width = 1; width < shares; width *= 2) {
    RunInParallel(shares / (width * 2), [&](size_t pair) {
      const auto at = [&](size_t share) { return ptrdiff_t(bound(share)); };
      const size_t left = pair * width * 2;
      std::merge(std::make_move_iterator(items.begin() + at(left)), std::make_move_iterator(items.begin() + at(left + width)),
                 std::make_move_iterator(items.begin() + at(left + width)),
                 std::make_move_iterator(items.begin() + at(left + width * 2)), merged.begin() + at(left), less);
    });
    items.swap(merged);
  }
}
