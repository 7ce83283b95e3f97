#include "CopyProgressBox.h"

#include "Application.h"

#include <QApplication>

namespace {
constexpr int kShowProgressAfterMs = 400;
}  // namespace

TCopyProgressBox::TCopyProgressBox(const QString& caption, const QString& label, const QString& name)
    : dialog_(label, QStringLiteral("Стоп"), 0, 1, QApplication::activeWindow()) {
  dialog_.setObjectName(name);
  dialog_.setWindowTitle(caption);
  dialog_.setWindowModality(Qt::ApplicationModal);
  dialog_.setMinimumDuration(kShowProgressAfterMs);
  dialog_.setAutoReset(false);
}

TCopyProgress TCopyProgressBox::Callback() {
  return [this](int copied, int total) {
    dialog_.setMaximum(total);
    return Application->Interaction().ShowProgress(dialog_, copied);
  };
}
