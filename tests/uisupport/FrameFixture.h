#pragma once

#include <QTest>
#include <gtest/gtest.h>

#include "Form.h"
#include "RecordingInteraction.h"

// A window test over the program's main window of class `Frame`, shown and active so that
// focus and keys reach its child windows; the record of the recorder starts empty. The
// child windows still open go before the frame, newest first, as at the program's end.
template <class Frame>
class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder().Clear();
    main = new Frame;
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  }
  void TearDown() override {
    TForm::DestroyAll();
    delete main;
  }

  Frame* main = nullptr;
};
