// The default entry of a test binary: a QCoreApplication for Qt's event-driven classes
// (QProcess, timers), then every test. A binary that needs widgets defines its own main,
// which the linker then takes instead of this one.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "TestHome.h"

int main(int argc, char** argv) {
  IsolateTestHome();
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
