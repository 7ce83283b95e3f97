/*
 * Turns the page counts of a running copy into a progress window and hands back the user's wish to
 * stop.
 */
#include "CopyProgressBox.h"

#include "Application.h"
#include "ProgressWindow.h"

#include <QApplication>

TCopyProgressBox::TCopyProgressBox(const QString& caption, const QString& label, const QString& name)
    : dialog_(label, QStringLiteral("Стоп"), 0, 1, QApplication::activeWindow()) {
  SetUpProgressWindow(dialog_, name, caption);
}

TCopyProgress TCopyProgressBox::Callback() {
  return [this](int copied, int total) {
    // Set before the count, which would overrun the starting maximum of 1.
    dialog_.setMaximum(total);
    return Application->Interaction().ShowProgress(dialog_, copied);
  };
}
