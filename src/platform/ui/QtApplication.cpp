/*
 * Wraps Qt's event delivery so that an exception escaping it is reported instead of leaving the
 * event loop.
 */
#include "QtApplication.h"

#include "Application.h"

TQApplication::TQApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TQApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // Must run inside the catch block, where the exception is still the current one.
    HandleCurrentException();
    return false;
  }
}
