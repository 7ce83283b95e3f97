#pragma once

#include <QObject>

// Shows every widget's hint (tool tip) for the application's hint hide pause, whatever
// window it is in and whenever the widget was made: it watches the whole application.
class THintFilter : public QObject {
 public:
  // Installs itself on the running QApplication with `pause` milliseconds.
  explicit THintFilter(int pause);
  // The time a hint stays shown, in milliseconds.
  int Pause() const { return pause_; }
  // Changes that time for every hint shown from now on.
  void SetPause(int pause) { pause_ = pause; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int pause_;
};
