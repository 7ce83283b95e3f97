#pragma once

#include "Progress.h"

// Tells a progress callback how many rows of a list are written, every block of rows and
// at the last one, and throws EAbort when the callback cancels.
class TExportProgress {
 public:
  // The rows of a block: progress is told after each.
  static constexpr qint64 kBlock = 500;

  // `progress` may be empty (nothing is told, nothing cancels).
  TExportProgress(const TProgressCallback& progress, qint64 total);
  // Row `done` (from 1) is written.
  void RowDone(qint64 done) {
    if (done % kBlock == 0 || done == total_) Tell(done);
  }

 private:
  void Tell(qint64 done);
  const TProgressCallback& progress_;
  qint64 total_;
};
