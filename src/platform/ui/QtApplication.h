#pragma once

#include <QApplication>

// The program's QApplication. Its notify is the backstop behind the guards of our entry
// points: an error that still reaches it goes to Application->HandleException and the
// event counts as not handled.
class TQApplication : public QApplication {
 public:
  // As QApplication.
  TQApplication(int& argc, char** argv);
  // Delivers `event` as QApplication does, catching what escapes.
  bool notify(QObject* receiver, QEvent* event) override;
};
