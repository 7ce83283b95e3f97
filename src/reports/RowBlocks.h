#pragma once

#include "ExportProgress.h"
#include "RunInParallel.h"

#include <QThread>

#include <algorithm>
#include <vector>

// Makes the `rows` rows of a list in blocks of TExportProgress::kBlock rows on every core
// and hands the blocks on in list order on this thread, telling `told` after each (so a
// cancel, EAbort, stops the writing there). `make(first, end, block)` fills a Block with
// rows first..end-1 and runs on several threads at once; `take(block)` writes it. Blocks
// are made a few for each core at a time, so memory holds only those.
template <typename Block, typename Make, typename Take>
void InBlocksOfRows(int rows, const Make& make, const Take& take, TExportProgress& told) {
  const int blockRows = int(TExportProgress::kBlock);
  const int blocks = (rows + blockRows - 1) / blockRows;
  const int atOnce = std::max(1, 4 * QThread::idealThreadCount());
  std::vector<Block> made;
  for (int from = 0; from < blocks; from += atOnce) {
    const int count = std::min(atOnce, blocks - from);
    made.assign(size_t(count), Block{});
    RunInParallel(size_t(count), [&](size_t i) {
      const int first = (from + int(i)) * blockRows;
      make(first, std::min(rows, first + blockRows), made[i]);
    });
    for (int i = 0; i < count; ++i) {
      take(made[size_t(i)]);
      made[size_t(i)] = Block{};
      told.RowDone(std::min(rows, (from + i + 1) * blockRows));
    }
  }
}
