/*
 * Checks the data controls inside real child windows, where focus moves between controls and
 * between windows. Each test opens one or two windows on the same data source and watches whether
 * the edit box counts an exit. The frame must be active before a window is opened, because focus
 * is real here and does not arrive in an inactive window.
 */
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "Application.h"
#include "DBEdit.h"
#include "DBNavigator.h"
#include "DataControlFixture.h"
#include "MdiFrame.h"
#include "TestForm.h"

namespace {

// Child windows of the frame, each with an edit box on the first department, a navigator
// and the test window's own Edit1.
class ControlsInFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder().Clear();
    TTestForm::Reset();
    db.Exec("INSERT INTO Podrazdeleniya (Name_Podrazdeleniya) VALUES ('Alfa'), ('Beta')");
    // Sorted by name, so the table opens on 'Alfa', the record the edit box then shows.
    table = OpenTable("Podrazdeleniya", "Name_Podrazdeleniya ASC");
    source.SetDataSet(table.get());
    frame = new TMdiFrame;
    frame->resize(900, 700);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }
  // The frame goes before the members, so the controls in it are destroyed while their data source
  // and table still exist. If SetUp stopped early the pointer is null, and deleting it does
  // nothing.
  void TearDown() override { delete frame; }

  struct Window {
    TTestForm* form;
    TDBEdit* edit;
    TDBNavigator* navigator;
    int exits = 0;
  };

  void Open(Window& w) {
    Application->CreateForm(TTestForm::reference);
    // The pointer is copied at once, because opening a second window puts the new form into the
    // same static variable.
    w.form = TTestForm::reference;
    w.edit = new TDBEdit(w.form);
    w.edit->setGeometry(10, 40, 120, 21);
    w.edit->SetDataSource(&source);
    w.edit->SetDataField("Name_Podrazdeleniya");
    w.edit->OnExit = [&w](TObject*) { ++w.exits; };
    w.navigator = new TDBNavigator(w.form);
    w.navigator->setGeometry(10, 70, 200, 18);
    w.navigator->SetDataSource(&source);
    // The form is already visible, and Qt does not show children that are added to a visible
    // parent later.
    w.edit->show();
    w.navigator->show();
    w.edit->setFocus(Qt::OtherFocusReason);
    // ASSERT leaves only this function, which is why the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(QTest::qWaitFor([&w] { return w.edit->hasFocus(); }));
  }

  // Members are destroyed from the last to the first: the data source, then the table, and the
  // database at the end.
  TestDatabase db;
  std::unique_ptr<TADOTable> table;
  TDataSource source;
  TMdiFrame* frame = nullptr;
};

TEST_F(ControlsInFormTest, ANavigatorClickInAChildWindowMovesNoFocus) {
  Window w;
  ASSERT_NO_FATAL_FAILURE(Open(w));
  int focusChanges = 0;
  // Counts only while the test body runs: the connection goes with `counting`, before the
  // window is taken apart.
  QObject counting;
  QObject::connect(qApp, &QApplication::focusChanged, &counting, [&](QWidget*, QWidget*) { ++focusChanges; });
  // Puts the cursor at the end and selects nothing, so typing "x" makes 'Alfax' instead of
  // replacing the name.
  w.edit->end(false);
  Type("x");

  QTest::mouseClick(w.navigator->Button(nbPost), Qt::LeftButton);

  EXPECT_EQ(focusChanges, 0);
  EXPECT_TRUE(w.edit->hasFocus());
  EXPECT_EQ(w.exits, 0);
  // The typed text reached the database although the edit box never lost the focus, so the save
  // does not depend on an exit.
  EXPECT_EQ(db.Exec("SELECT count(*) FROM Podrazdeleniya WHERE Name_Podrazdeleniya = 'Alfax'").toInt(), 1);
}

TEST_F(ControlsInFormTest, LeavingForAnotherControlOfTheWindowIsAnExitAndForAnotherWindowIsNot) {
  Window first, second;
  ASSERT_NO_FATAL_FAILURE(Open(first));
  ASSERT_NO_FATAL_FAILURE(Open(second));
  EXPECT_EQ(first.exits, 0) << "the newer window took the focus";

  second.form->Edit1->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(second.exits, 1);

  // Going back to the first window gives the focus to the edit box that had it there. That counts
  // as an exit in neither window; only the move to Edit1 below does.
  frame->ClientArea()->setActiveSubWindow(first.form->SubWindow());
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.edit->hasFocus(); }));
  EXPECT_EQ(second.exits, 1);
  EXPECT_EQ(first.exits, 0);
  first.form->Edit1->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(first.exits, 1);
}

}  // namespace
