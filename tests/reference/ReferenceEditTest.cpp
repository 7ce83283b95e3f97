/*
 * Works the windows of two reference lists with key presses and navigator clicks, as a user would.
 * The tests compare the state of the data set, the names stored in the database, and the beeps,
 * errors and questions that the recorder noted. The fixtures fill a table, open its window and
 * then clear the recorder, so the event counts cover the test's own steps. Answers to a question
 * have to be queued in the recorder before the click or close that asks it.
 */
#include "ReferenceFixture.h"

// Keeping a reference list: the Enter advance, saving, trimming, and closing with a
// pending change.

class DepartmentsTest : public ReferenceTest {
 protected:
  TReferenceList* w = nullptr;
  void SetUp() override {
    ReferenceTest::SetUp();
    // The window lists the names alphabetically and starts on Архив, whereas Stored reads them in
    // key order: Бюро, Архив, Отдел кадров. That is why a change to the first row shown appears
    // second in the stored lists below.
    Add(kDepartments, {"Бюро", "Архив", "Отдел кадров"});
    w = Open(kDepartments);
    ASSERT_NE(w, nullptr);
    Recorder().Clear();
  }
  QString Current() const { return ReferenceTest::Current(w, kDepartments); }
};

TEST_F(DepartmentsTest, EnterMovesToTheNextDepartmentSavingAChangedNameTrimmedWithOneBeep) {
  FocusGrid(w);
  // Typing replaces the whole name, and the trailing space is there to be trimmed. The new name
  // still sorts before Бюро, so Enter has a next row to go to.
  TypeText("Архив НТД ");
  PressKey(Qt::Key_Return);
  EXPECT_EQ(Current(), "Бюро");
  EXPECT_EQ(w->ADOTable1->State(), dsBrowse);
  EXPECT_FALSE(w->DBGrid1->EditorMode());
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_EQ(Stored(kDepartments), QStringList({"Бюро", "Архив НТД", "Отдел кадров"}));
  PressKey(Qt::Key_Return);
  EXPECT_EQ(Current(), "Отдел кадров");
  PressKey(Qt::Key_Return);  // the last department: it stays
  EXPECT_EQ(Current(), "Отдел кадров");
  EXPECT_EQ(w->ADOTable1->RecNo(), 3);
  // The beep of the trim is still the only event: moving over unchanged rows and pressing Enter on
  // the last one make none.
  EXPECT_EQ(Recorder().events.size(), 1u);
}

TEST_F(DepartmentsTest, ANewDepartmentTypedInTheGridIsSavedByEnter) {
  w->ADOTable1->Last();
  FocusGrid(w);
  PressKey(Qt::Key_Down);  // on the last row: a new row
  EXPECT_EQ(w->ADOTable1->State(), dsInsert);
  // The space stands in front this time, so the beep shows that leading spaces are trimmed as
  // well.
  TypeText(" Лаборатория");
  PressKey(Qt::Key_Return);
  EXPECT_EQ(w->ADOTable1->State(), dsBrowse);
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_TRUE(Stored(kDepartments).contains("Лаборатория"));
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
}

TEST_F(DepartmentsTest, PostWithoutANameFailsKeepingTheNewRowAndEscRemovesIt) {
  FocusGrid(w);
  Click(w, nbInsert);
  Click(w, nbPost);
  // A row never typed in holds Null as its name, and reading that as text is what fails. The
  // failed save leaves the insert open, so the grid shows four rows over three stored ones.
  EXPECT_EQ(Errors(), std::vector<QString>{kNullAsString});
  EXPECT_EQ(w->ADOTable1->State(), dsInsert);
  EXPECT_EQ(w->DBGrid1->model()->rowCount(), 4);
  EXPECT_TRUE(w->DBGrid1->hasFocus());  // the navigator never takes it
  PressKey(Qt::Key_Escape);
  EXPECT_EQ(w->ADOTable1->State(), dsBrowse);
  EXPECT_EQ(w->DBGrid1->model()->rowCount(), 3);
  EXPECT_EQ(Stored(kDepartments).size(), 3);
}

TEST_F(DepartmentsTest, DeleteAsksAndDeletesOnlyOnOk) {
  // The answers are used up in order: the first click is refused and the second confirmed. The
  // current row is Архив, so that is the one missing afterwards.
  Recorder().confirmDeleteAnswers = {false, true};
  Click(w, nbDelete);
  EXPECT_EQ(Stored(kDepartments).size(), 3);
  Click(w, nbDelete);
  EXPECT_EQ(Recorder().Count(TAsked::ConfirmDelete), 2);
  EXPECT_EQ(Stored(kDepartments), QStringList({"Бюро", "Отдел кадров"}));
}

TEST_F(DepartmentsTest, ClosingWithAChangedNameSavesItAndCloses) {
  FocusGrid(w);
  TypeText("Архив ОТД");
  // The QPointer turns null once the window is destroyed. That may happen after Close has
  // returned, so the test waits for it instead of checking at once.
  QPointer<QMdiSubWindow> window = w->SubWindow();
  w->Close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
  EXPECT_EQ(Stored(kDepartments), QStringList({"Бюро", "Архив ОТД", "Отдел кадров"}));
  EXPECT_TRUE(TForm::Forms().empty());
  // The typed name has no space to trim, so not even a beep is recorded.
  EXPECT_TRUE(Recorder().events.empty());
}

TEST_F(DepartmentsTest, EndingTheProgramSavesAChangedNameAndAsksNothing) {
  FocusGrid(w);
  TypeText("Архив ОТД ");
  EXPECT_TRUE(main->close());
  EXPECT_TRUE(TForm::Forms().empty());
  EXPECT_EQ(Stored(kDepartments), QStringList({"Бюро", "Архив ОТД", "Отдел кадров"}));
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);  // the trim, and nothing asked
  EXPECT_EQ(Recorder().events.size(), 1u);
}

// Closing a window, or ending the program, while a new department has no name yet.
struct UntouchedRowClose {
  const char* name;
  bool endTheProgram;  // else the window's close box
  bool discard;        // the answer to the question: «Закрыть без сохранения», else «Вернуться в окно»
};

void PrintTo(const UntouchedRowClose& c, std::ostream* os) { *os << c.name; }

class UntouchedRowCloseTest : public DepartmentsTest, public ::testing::WithParamInterface<UntouchedRowClose> {};

TEST_P(UntouchedRowCloseTest, ShowsTheConversionErrorAndClosesOnlyWhenTheUserDiscards) {
  const UntouchedRowClose& c = GetParam();
  FocusGrid(w);
  Click(w, nbInsert);
  // Queued before the close, because the question is asked and answered inside that call.
  Recorder().confirmDiscardAnswers = {c.discard};
  QPointer<QMdiSubWindow> window = w->SubWindow();
  // close() returns whether the window did close, so it must give true exactly when the user
  // discards.
  if (c.endTheProgram) EXPECT_EQ(main->close(), c.discard);
  else w->Close();

  const auto asked = Recorder().Of(TAsked::ConfirmDiscard);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, kNullAsString);
  EXPECT_EQ(Recorder().events.size(), 1u);  // the error comes with the question, not before it
  EXPECT_EQ(Stored(kDepartments).size(), 3);
  if (c.discard) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    EXPECT_TRUE(TForm::Forms().empty());
    return;
  }
  // With the answer to go back, everything stays open and the unnamed row is still being inserted.
  // Escape drops that row, so the second close finds nothing pending and the event count stays at
  // one.
  EXPECT_TRUE(main->isVisible());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->ADOTable1->State(), dsInsert);
  PressKey(Qt::Key_Escape);  // the way out the window itself offers
  w->Close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
  EXPECT_EQ(Recorder().events.size(), 1u);
}

// Two ways of closing times two answers. The names become test name suffixes, so they must be free
// of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, UntouchedRowCloseTest,
                         ::testing::Values(UntouchedRowClose{"CloseBoxReturn", false, false},
                                           UntouchedRowClose{"CloseBoxDiscard", false, true},
                                           UntouchedRowClose{"ProgramEndReturn", true, false},
                                           UntouchedRowClose{"ProgramEndDiscard", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class OksCodesTest : public ReferenceTest {
 protected:
  TReferenceList* w = nullptr;
  void SetUp() override {
    ReferenceTest::SetUp();
    // The first code is stored with a trailing space, so that a save shows itself: the space goes
    // and a beep is recorded.
    Add(kOksCodes, {"01.040 ", "13.220"});
    w = Open(kOksCodes);
    ASSERT_NE(w, nullptr);
    Recorder().Clear();
  }
};

TEST_F(OksCodesTest, EditThenCancelLeavesTheRowUnchanged) {
  Click(w, nbEdit);
  EXPECT_EQ(w->ADOTable1->State(), dsEdit);
  FocusGrid(w);
  TypeText("99");
  Click(w, nbCancel);
  EXPECT_EQ(w->ADOTable1->State(), dsBrowse);
  EXPECT_EQ(Current(w, kOksCodes), "01.040 ");
  EXPECT_EQ(w->DBGrid1->model()->index(0, 0).data().toString(), "01.040 ");
  // Leaving the row would save a pending change. After the cancel there is none, so the stored
  // space survives.
  w->ADOTable1->Next();
  EXPECT_EQ(Stored(kOksCodes), QStringList({"01.040 ", "13.220"}));
  EXPECT_TRUE(Recorder().events.empty());
}

TEST_F(OksCodesTest, AnUnchangedEditedRowWithATrailingSpaceIsSavedTrimmedWithOneBeepWhenLeft) {
  // Nothing is typed here. Being in the edit state is enough for the move to the next row to save
  // this one, and the save trims it.
  Click(w, nbEdit);
  Click(w, nbNext);
  EXPECT_EQ(Current(w, kOksCodes), "13.220");
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_EQ(Stored(kOksCodes), QStringList({"01.040", "13.220"}));
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
}
