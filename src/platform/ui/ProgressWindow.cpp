#include "ProgressWindow.h"

#include <QProgressDialog>

namespace {
// A job done sooner shows no window at all.
constexpr int kShowProgressAfterMs = 400;
}  // namespace

void SetUpProgressWindow(QProgressDialog& progress, const QString& objectName, const QString& caption) {
  progress.setObjectName(objectName);
  progress.setWindowTitle(caption);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(kShowProgressAfterMs);
  progress.setAutoReset(false);
}
