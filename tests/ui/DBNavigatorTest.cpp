/*
 * Clicks the buttons of a database navigator bound to a three-row table and checks what each click
 * does to the table, the stored rows and the buttons themselves. The fixture's OnClick handler
 * notes the table's state and row at the moment it runs, which lets the tests prove that the
 * action comes before the event. Two parameterised suites cover the actions and the delete
 * question. The remaining tests look at layout, hints, focus, a failing action and which buttons
 * are enabled.
 */
#include <QHBoxLayout>
#include <QToolButton>

#include "DBEdit.h"
#include "DBNavigator.h"
#include "DataControlFixture.h"
#include "Exceptions.h"

namespace {

// State and row number are copied when OnClick runs, so later changes to the table do not alter
// what a test compares.
struct Click {
  TNavigateBtn button;
  TDataSetState state;
  int recNo;
};

// The departments "Alfa", "Beta", "Gamma" with a navigator that records each OnClick with
// the state and position it found.
class NavigatorTest : public DataControlTest {
 protected:
  void SetUp() override {
    DataControlTest::SetUp();
    db.Exec("INSERT INTO Podrazdeleniya (Name_Podrazdeleniya) VALUES ('Gamma'), ('Alfa'), ('Beta')");
    // The rows are inserted out of order; the index puts "Alfa" at row 1, "Beta" at 2 and "Gamma"
    // at 3, and the expected row numbers rest on that.
    table = OpenTable("Podrazdeleniya", "Name_Podrazdeleniya ASC");
    source.SetDataSet(table.get());
    navigator = Place(new TDBNavigator);
    navigator->setFixedSize(200, 18);
    navigator->SetDataSource(&source);
    navigator->OnClick = [this](TObject* sender, TNavigateBtn button) {
      EXPECT_EQ(sender, navigator);
      clicks.push_back({button, table->State(), table->RecNo()});
    };
  }

  void ClickButton(TNavigateBtn button) { QTest::mouseClick(navigator->Button(button), Qt::LeftButton); }

  // Reads the database by its own query and not through the table, so an edit that has not been
  // posted does not show up here.
  QStringList StoredDepartments() const {
    QStringList names;
    for (const QVariant& v : db.Column("SELECT Name_Podrazdeleniya FROM Podrazdeleniya ORDER BY 1")) names << v.toString();
    return names;
  }

  std::unique_ptr<TADOTable> table;
  TDataSource source;
  TDBNavigator* navigator = nullptr;
  std::vector<Click> clicks;
};

TEST_F(NavigatorTest, ButtonsLieInTheFixedOrderNamedAfterTheirKinds) {
  const QStringList expected = {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert",
                                "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh"};
  QStringList names;
  // Walks the layout instead of asking for buttons by kind, so the test sees the real
  // left-to-right order.
  for (int i = 0; i < navigator->layout()->count(); ++i) names << navigator->layout()->itemAt(i)->widget()->objectName();
  EXPECT_EQ(names, expected);
  EXPECT_EQ(navigator->findChild<QToolButton*>("nbInsert"), navigator->Button(nbInsert));
}

TEST_F(NavigatorTest, OnlyTheVisibleButtonsShowAndShareTheWidth) {
  const TNavButtonSet shown = {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbPost, nbRefresh};
  navigator->SetVisibleButtons(shown);
  ShowWindow();

  EXPECT_EQ(navigator->VisibleButtons(), shown);
  int width = 0;
  // Casting a running number to a button kind needs the kinds from nbFirst to nbRefresh to be
  // consecutive values.
  for (int b = nbFirst; b <= nbRefresh; ++b) {
    QToolButton* button = navigator->Button(static_cast<TNavigateBtn>(b));
    EXPECT_EQ(button->isVisible(), shown.count(static_cast<TNavigateBtn>(b)) == 1) << button->objectName().toStdString();
    if (button->isVisible()) {
      // Eight buttons share 200 pixels, 25 for each, with one pixel of tolerance for rounding. The
      // sum below must still be exactly 200, which leaves no room for gaps or margins.
      EXPECT_NEAR(button->width(), 200 / 8, 1) << button->objectName().toStdString();
      width += button->width();
    }
  }
  EXPECT_EQ(width, 200);
}

TEST_F(NavigatorTest, HintsShowOnlyWhenShowHintIsOn) {
  QStringList hints;
  for (int i = 0; i < 10; ++i) hints << QString("Hint %1").arg(i);
  navigator->SetHints(hints);
  EXPECT_EQ(navigator->Hints(), hints);
  // The hints are already stored at this point, yet the button has no tooltip until ShowHint is
  // turned on.
  EXPECT_EQ(navigator->Button(nbInsert)->toolTip(), "");

  navigator->SetShowHint(true);
  // The kind's numeric value is the index into the hint list, so a new kind or another order
  // shifts which hint belongs to which button.
  for (int b = nbFirst; b <= nbRefresh; ++b) EXPECT_EQ(navigator->Button(static_cast<TNavigateBtn>(b))->toolTip(), hints[b]);
}

TEST_F(NavigatorTest, ClickingAButtonLeavesTheFocusInTheEditorWhoseTextItSaves) {
  auto* edit = Place(new TDBEdit);
  edit->SetDataSource(&source);
  edit->SetDataField("Name_Podrazdeleniya");
  int exits = 0;
  edit->OnExit = [&](TObject*) { ++exits; };
  ShowWindow();
  edit->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
  // Puts the cursor at the end without selecting, so "x" is appended and "Alfa" becomes "Alfax"
  // instead of being replaced.
  edit->end(false);
  Type("x");

  // The editor keeps the focus and its OnExit does not run, so posting itself has to fetch the
  // typed text; saving on exit alone would lose the "x".
  ClickButton(nbPost);

  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(navigator->focusPolicy(), Qt::NoFocus);
  for (int b = nbFirst; b <= nbRefresh; ++b) EXPECT_EQ(navigator->Button(static_cast<TNavigateBtn>(b))->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(StoredDepartments(), QStringList({"Alfax", "Beta", "Gamma"}));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].state, dsBrowse);
}

// One button and what OnClick should find after it. With editFirst the table is put into edit
// state before the click, which gives Post and Cancel something to end.
struct ActionCase {
  const char* name;
  TNavigateBtn button;
  bool editFirst;
  TDataSetState state;
  int recNo;
};

class NavigatorActionTest : public NavigatorTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(NavigatorActionTest, TheButtonsActionIsDoneBeforeOnClick) {
  ShowWindow();
  // Starting on row 2 of 3 leaves room both ways: Prior must reach 1 and Next must reach 3.
  table->Next();
  if (GetParam().editFirst) table->Edit();
  ClickButton(GetParam().button);

  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].button, GetParam().button);
  EXPECT_EQ(clicks[0].state, GetParam().state);
  EXPECT_EQ(clicks[0].recNo, GetParam().recNo);
}

// From row 2, First and Prior both end on 1, Next and Last both on 3. Edit, Post, Cancel and
// Refresh stay on 2, while a row being inserted has no position yet and reports -1.
INSTANTIATE_TEST_SUITE_P(Buttons, NavigatorActionTest,
                         ::testing::Values(ActionCase{"First", nbFirst, false, dsBrowse, 1},
                                           ActionCase{"Prior", nbPrior, false, dsBrowse, 1},
                                           ActionCase{"Next", nbNext, false, dsBrowse, 3},
                                           ActionCase{"Last", nbLast, false, dsBrowse, 3},
                                           ActionCase{"Insert", nbInsert, false, dsInsert, -1},
                                           ActionCase{"Edit", nbEdit, false, dsEdit, 2},
                                           ActionCase{"Post", nbPost, true, dsBrowse, 2},
                                           ActionCase{"Cancel", nbCancel, true, dsBrowse, 2},
                                           ActionCase{"Refresh", nbRefresh, false, dsBrowse, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigatorTest, OnClickIsSkippedWhenTheActionFails) {
  // The handler throws while the post collects its data, so the action fails before anything is
  // stored. The error is recorded as shown to the user, OnClick is not called, and the table stays
  // in insert state with the new row.
  source.OnUpdateData = [](TDataSource*) { throw EVariantError("Could not convert variant of type (Null) into type (String)"); };
  ShowWindow();
  table->Insert();
  ClickButton(nbPost);

  const auto errors = Recorder().Of(TAsked::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "Could not convert variant of type (Null) into type (String)");
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(table->State(), dsInsert);
}

// The confirm flag decides whether a question is asked, and answer is the reply queued for it;
// questions and stored are the expected count and the remaining names.
struct DeleteCase {
  const char* name;
  bool confirm;
  bool answer;
  int questions;
  QStringList stored;
};

class NavigatorDeleteTest : public NavigatorTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(NavigatorDeleteTest, DeleteAsksWhenToldAndOnClickRunsOnEitherAnswer) {
  navigator->ConfirmDelete = GetParam().confirm;
  // Without a question the queued answer is never used, so that case must delete whatever it says.
  Recorder().confirmDeleteAnswers = {GetParam().answer};
  ShowWindow();
  // Moves to "Beta", which is therefore the name missing from the stored list after a delete.
  table->Next();
  ClickButton(nbDelete);

  EXPECT_EQ(Recorder().Count(TAsked::ConfirmDelete), GetParam().questions);
  EXPECT_EQ(StoredDepartments(), GetParam().stored);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].button, nbDelete);
}

INSTANTIATE_TEST_SUITE_P(Answers, NavigatorDeleteTest,
                         ::testing::Values(DeleteCase{"Ok", true, true, 1, {"Alfa", "Gamma"}},
                                           DeleteCase{"Cancel", true, false, 1, {"Alfa", "Beta", "Gamma"}},
                                           DeleteCase{"WithoutQuestion", false, false, 0, {"Alfa", "Gamma"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigatorTest, ButtonsAreEnabledAsThePositionAndStateAllow) {
  // Gives one digit per button in the order of their kinds: first, prior, next, last, insert,
  // delete, edit, post, cancel, refresh. "0011111001" thus means that First, Prior, Post and
  // Cancel are disabled.
  auto enabled = [this] {
    QString flags;
    for (int b = nbFirst; b <= nbRefresh; ++b) flags += navigator->Button(static_cast<TNavigateBtn>(b))->isEnabled() ? '1' : '0';
    return flags;
  };
  EXPECT_EQ(enabled(), "0011111001") << "on the first row";
  table->Last();
  EXPECT_EQ(enabled(), "1100111001") << "on the last row";
  table->Edit();
  // Still on the last row, so Next and Last stay off; compared with browsing, Edit goes off and
  // Post and Cancel come on.
  EXPECT_EQ(enabled(), "1100110111") << "while editing";
  table->Cancel();
  table->Close();
  EXPECT_EQ(enabled(), "0000000000") << "closed";
}

}  // namespace
