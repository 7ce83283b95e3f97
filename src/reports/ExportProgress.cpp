/*
 * Reports zero rows on construction, so a callback can cancel before the first row.
 */
#include "ExportProgress.h"

#include "Exceptions.h"

TExportProgress::TExportProgress(const TProgressCallback& progress, qint64 total) : progress_(progress), total_(total) {
  Tell(0);
}

void TExportProgress::Tell(qint64 done) {
  if (progress_ && !progress_(done, total_)) throw EAbort();
}
