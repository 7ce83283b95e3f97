/*
 * Presses keys on a TDBGrid and checks the current record and cell, the editor, the dataset state
 * and the stored rows. OnKeyDown sees a key first and can cancel it by setting it to 0; after that
 * the grid moves, inserts, deletes or opens an editor. Enter writes the open editor's text, runs
 * OnKeyPress and then toggles the editor. Typed text stays in the editor until the cell is left,
 * and moving to another record saves the row. Similar keys share one parameterised test with a
 * table of cases.
 */
#include <vector>

#include "Exceptions.h"
#include "GridFixture.h"
#include "KeyCodes.h"
#include "Typing.h"

namespace {

// The default modifier lets the tables below give a plain key as {Qt::Key_Down}.
struct KeyStroke {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

void PressAll(const std::vector<KeyStroke>& keys) {
  for (const KeyStroke& k : keys) Press(k.key, k.modifiers);
}

// ---------------------------------------------------------------- moving

struct MoveCase {
  const char* name;
  std::vector<KeyStroke> keys;
  // Counted from 1, while grid rows count from 0: record 2 is row 1, hence the "recNo - 1" in the
  // checks.
  int recNo;
};

class GridMoveTest : public GridTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(GridMoveTest, KeysMoveTheCurrentRecord) {
  OpenDepartments();
  PressAll(GetParam().keys);

  EXPECT_EQ(table->RecNo(), GetParam().recNo);
  // Moving must leave no edit or new row behind, so the state and the row count are checked for
  // each case.
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(table->DisplayRowCount(), 3);
  EXPECT_EQ(grid->currentIndex().row(), GetParam().recNo - 1);
  EXPECT_EQ(Indicator(GetParam().recNo - 1), TGridModel::kCurrentGlyph);
}

// The cases start on the first of three rows. Page Down reaches the third because all of them fit
// on one page. Up on the first row stays there, and so does Ctrl+Down on the last, where a plain
// Down would append a row.
INSTANTIATE_TEST_SUITE_P(
    Keys, GridMoveTest,
    ::testing::Values(MoveCase{"Down", {{Qt::Key_Down}}, 2}, MoveCase{"DownDown", {{Qt::Key_Down}, {Qt::Key_Down}}, 3},
                      MoveCase{"DownDownUp", {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Up}}, 2},
                      MoveCase{"UpOnTheFirstRow", {{Qt::Key_Up}}, 1},
                      MoveCase{"CtrlEnd", {{Qt::Key_End, Qt::ControlModifier}}, 3},
                      MoveCase{"CtrlEndCtrlHome", {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Home, Qt::ControlModifier}}, 1},
                      MoveCase{"PageDown", {{Qt::Key_PageDown}}, 3},
                      MoveCase{"CtrlDownOnTheLastRow", {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Down, Qt::ControlModifier}}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridTest, DownOnTheLastRowAppendsOneNewRowAndUpDropsItUntouched) {
  OpenDepartments();
  Press(Qt::Key_End, Qt::ControlModifier);
  Press(Qt::Key_Down);
  EXPECT_EQ(table->State(), dsInsert);
  EXPECT_EQ(table->DisplayRowCount(), 4);
  EXPECT_EQ(table->DisplayCurrentRow(), 3);
  EXPECT_EQ(Indicator(3), TGridModel::kInsertGlyph);

  Press(Qt::Key_Down);
  EXPECT_EQ(table->DisplayRowCount(), 4) << "an untouched new last row is not followed by another";

  // Going up cancels the untouched row instead of saving it, so the stored names stay as they
  // were.
  Press(Qt::Key_Up);
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(table->RecNo(), 3);
  EXPECT_EQ(table->DisplayRowCount(), 3);
  EXPECT_EQ(StoredDepartments(), QStringList({"Alfa", "Beta", "Gamma"}));
}

TEST_F(GridTest, TabWalksTheCellsAndRowsAndAppendsAfterTheLastCell) {
  OpenAmendments();
  struct Step {
    KeyStroke key;
    int row, column;
    TDataSetState state;
  };
  // Each step starts where the one before ended. Tab in the last column goes to the first cell of
  // the next row, and Shift+Tab in the first column to the last cell of the row above. Tab in cell
  // (1, 2), the last of all, appends row 2 in dsInsert, and Shift+Tab drops it again.
  const Step steps[] = {
      {{Qt::Key_Tab}, 0, 1, dsBrowse},
      {{Qt::Key_Tab}, 0, 2, dsBrowse},
      {{Qt::Key_Tab}, 1, 0, dsBrowse},
      {{Qt::Key_Backtab, Qt::ShiftModifier}, 0, 2, dsBrowse},
      {{Qt::Key_Tab}, 1, 0, dsBrowse},
      {{Qt::Key_End}, 1, 2, dsBrowse},
      {{Qt::Key_Tab}, 2, 0, dsInsert},
      {{Qt::Key_Backtab, Qt::ShiftModifier}, 1, 2, dsBrowse},
  };
  int n = 0;
  for (const Step& step : steps) {
    Press(step.key.key, step.key.modifiers);
    EXPECT_EQ(table->DisplayCurrentRow(), step.row) << "step " << n;
    EXPECT_EQ(grid->SelectedIndex(), step.column) << "step " << n;
    EXPECT_EQ(table->State(), step.state) << "step " << n;
    // The grid's own column and row and Qt's current index are kept separately and must agree
    // after each step.
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(step.row, step.column)) << "step " << n;
    ++n;
  }
  EXPECT_TRUE(grid->hasFocus()) << "Tab stays in the grid";
  // The row that was appended and dropped on the way did not reach the database.
  EXPECT_EQ(db.Exec("SELECT count(*) FROM Izmeneniya").toInt(), 2);
}

TEST_F(GridTest, InsertKeyStartsANewRowAtTheCurrentOne) {
  OpenDepartments();
  Press(Qt::Key_Down);
  Press(Qt::Key_Insert);

  EXPECT_EQ(table->State(), dsInsert);
  EXPECT_EQ(table->DisplayRowCount(), 4);
  // The new row takes the place of "Beta", row 1, and pushes it down to row 2.
  EXPECT_EQ(table->DisplayCurrentRow(), 1);
  EXPECT_EQ(Cell(1, 0), "");
  EXPECT_EQ(Cell(2, 0), "Beta");
  EXPECT_EQ(Indicator(1), TGridModel::kInsertGlyph);
  EXPECT_EQ(Indicator(2), "");
}

// ---------------------------------------------------------------- typing and Enter

TEST_F(GridTest, TypingOpensTheEditorWithTheCharacterAndEditsTheRecord) {
  OpenDepartments();
  Press(Qt::Key_Down);
  // The first character opens the editor and replaces the old text, so "Beta" does not stay in
  // front of it.
  Type("Delta");

  QLineEdit* editor = LineEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "Delta");
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(editor->accessibleName(), grid->Columns()->Items(0)->TitleCaption()) << "a screen reader names the cell's column";
  EXPECT_EQ(table->State(), dsEdit);
  EXPECT_EQ(Indicator(1), TGridModel::kEditGlyph);
  EXPECT_EQ(table->FieldByName("Name_Podrazdeleniya")->AsString(), "Beta") << "typed text is written on leaving the cell";

  // Leaving the row writes the text to the field, posts the record and closes the editor.
  Press(Qt::Key_Down);
  EXPECT_EQ(grid->InplaceEditor(), nullptr);
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(StoredDepartments(), QStringList({"Alfa", "Delta", "Gamma"}));
}

TEST_F(GridTest, TypedTextLongerThanTheFieldIsCutAtItsSize) {
  OpenAmendments();
  Press(Qt::Key_End);
  // Five characters more than the field's 255.
  Type(QString(260, QLatin1Char('a')));
  ASSERT_NE(LineEditor(), nullptr);
  EXPECT_EQ(LineEditor()->text().size(), 255);
}

TEST_F(GridTest, IntegerCellRefusesOtherCharactersWithABeep) {
  OpenAmendments();
  Press(Qt::Key_Tab);
  // Digits and the minus sign pass; the x is refused with the only beep.
  Type("1x-2");
  ASSERT_NE(LineEditor(), nullptr);
  EXPECT_EQ(LineEditor()->text(), "1-2");
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);

  // Forgets the first beep, so the count below is for the next character alone.
  Recorder().Clear();
  Press(Qt::Key_Escape);
  Type("x");
  EXPECT_EQ(grid->InplaceEditor(), nullptr) << "a refused first character opens no editor";
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
}

// A character outside the Basic Multilingual Plane is typed as one character: it opens the
// editor of a text cell with itself, and an integer cell refuses it as any other letter.
TEST_F(GridTest, ACharacterOutsideTheBasicPlaneOpensTheEditorLikeAnyOther) {
  // One character but two QChars, so handling typed text one QChar at a time would split it into
  // halves.
  const QString fraktur = QString::fromUcs4(U"\U0001D504");  // MATHEMATICAL FRAKTUR CAPITAL A
  OpenAmendments();
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);  // the description
  TypeText(fraktur + QStringLiteral("x"));
  ASSERT_NE(LineEditor(), nullptr);
  EXPECT_EQ(LineEditor()->text(), fraktur + QStringLiteral("x"));
  EXPECT_EQ(table->State(), dsEdit);
  // The first Esc closes the editor and the second cancels the edit of the record.
  Press(Qt::Key_Escape);
  Press(Qt::Key_Escape);

  Press(Qt::Key_Left);  // the number
  TypeText(fraktur);
  EXPECT_EQ(grid->InplaceEditor(), nullptr);
  // One beep for the whole character, not one for each of its two halves.
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
}

// What the test's OnKeyPress does on Enter: nothing, ask for the focus on the next column, or
// throw.
enum class EnterHandler { None, FocusNextColumn, Fails };

struct EnterCase {
  const char* name;
  EnterHandler handler;
  int selectedAfter;
  bool editorOpenAfter;
  int errors;
};

class GridEnterTest : public GridTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(GridEnterTest, EnterWritesTheTextThenRunsOnKeyPressThenTogglesTheEditor) {
  OpenAmendments();
  Press(Qt::Key_Tab);
  QStringList seen;
  grid->OnKeyPress = [&](TObject* sender, QChar& key) {
    EXPECT_EQ(sender, grid);
    // Joins the character to the field's value at that moment. Typing 7 gives "71", as the field
    // still holds 1; Enter gives "\r7", as the text has been written by then.
    seen << QString(key) + table->FieldByName("Nomer_Izmeneniya")->DisplayText();
    if (key != QChar(u'\r')) return;
    if (GetParam().handler == EnterHandler::FocusNextColumn) table->FieldByName("Opisanie_Izmeneniya")->FocusControl();
    if (GetParam().handler == EnterHandler::Fails) throw EDatabaseError("Refused");
  };
  Type("7");
  Press(Qt::Key_Return);

  EXPECT_EQ(seen, QStringList({"71", "\r7"})) << "the typed number is in the field when the handler sees Enter";
  // Enter writes the text to the field but does not post the record.
  EXPECT_EQ(table->State(), dsEdit);
  EXPECT_EQ(grid->SelectedIndex(), GetParam().selectedAfter);
  EXPECT_EQ(grid->EditorMode(), GetParam().editorOpenAfter);
  EXPECT_EQ(Recorder().Count(TAsked::Error), GetParam().errors);
}

// The last step of Enter closes an open editor and opens a closed one. With no handler it closes
// the editor of column 1. FocusControl opens the editor of column 2, and the same step closes that
// one. The exception is shown as an error and stops Enter before this step, so the editor in
// column 1 stays open.
INSTANTIATE_TEST_SUITE_P(Handlers, GridEnterTest,
                         ::testing::Values(EnterCase{"NoHandlerClosesTheEditor", EnterHandler::None, 1, false, 0},
                                           EnterCase{"FocusRequestIsClosedByTheToggle", EnterHandler::FocusNextColumn, 2, false, 0},
                                           EnterCase{"FailedHandlerStopsTheToggle", EnterHandler::Fails, 1, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridTest, EnterOnAClosedCellOpensItsEditor) {
  OpenAmendments();
  // No editor is open, so the toggle opens one with the field's text; the second Enter closes it.
  Press(Qt::Key_Return);
  ASSERT_NE(LineEditor(), nullptr);
  EXPECT_EQ(LineEditor()->text(), "15.01.2020");
  EXPECT_EQ(table->State(), dsBrowse) << "opening the editor edits nothing yet";
  Press(Qt::Key_Return);
  EXPECT_FALSE(grid->EditorMode());
}

TEST_F(GridTest, EnterWithATextThatIsNoDateShowsTheErrorAndKeepsTheEditor) {
  OpenAmendments();
  int presses = 0;
  // Typed characters run this handler too, so only Enter is counted.
  grid->OnKeyPress = [&](TObject*, QChar& key) { presses += key == QChar(u'\r'); };
  Type("99.99.2020");
  Press(Qt::Key_Return);

  const auto errors = Recorder().Of(TAsked::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "'99.99.2020' is not a valid date and time.");
  // The refused text stops Enter before the handler, which therefore cannot act on a value that
  // was not written.
  EXPECT_EQ(presses, 0);
  ASSERT_NE(LineEditor(), nullptr);
  EXPECT_EQ(LineEditor()->text(), "99.99.2020");
  EXPECT_EQ(table->FieldByName("Data_Izmeneniya")->DisplayText(), "15.01.2020");
}

// ---------------------------------------------------------------- Esc and Ctrl+Delete

TEST_F(GridTest, EscRevertsTheCellFirstAndThenTheRecord) {
  OpenAmendments();
  Press(Qt::Key_Tab);
  Type("7");
  // Leaving the cell writes the 7 to the field, while the "abc" typed next is still only in the
  // editor.
  Press(Qt::Key_Tab);
  Type("abc");

  // Drops "abc" and nothing else: the 7 belongs to the record, which is still being edited.
  Press(Qt::Key_Escape);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(Cell(0, 2), "Pervoe");
  EXPECT_EQ(Cell(0, 1), "7");
  EXPECT_EQ(table->State(), dsEdit);

  // With no editor open, Esc cancels the whole record, and the number goes back from 7 to 1.
  Press(Qt::Key_Escape);
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(Cell(0, 1), "1");
  EXPECT_EQ(db.Exec("SELECT Nomer_Izmeneniya FROM Izmeneniya WHERE Opisanie_Izmeneniya = 'Pervoe'").toInt(), 1);
}

TEST_F(GridTest, EscDropsANewRowAfterRevertingItsCell) {
  OpenDepartments();
  Press(Qt::Key_Insert);
  Type("Nov");
  Press(Qt::Key_Escape);
  // The first Esc only closes the editor; the new row stays until the second one.
  EXPECT_EQ(table->State(), dsInsert);
  EXPECT_FALSE(grid->EditorMode());
  Press(Qt::Key_Escape);
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(table->DisplayRowCount(), 3);
}

class GridDeleteTest : public GridTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GridDeleteTest, CtrlDeleteAsksAndDeletesOnlyOnOk) {
  OpenDepartments();
  Press(Qt::Key_Down);
  // Set before the key press, because the question is asked while the key is being handled.
  Recorder().confirmDeleteAnswers = {GetParam()};
  Press(Qt::Key_Delete, Qt::ControlModifier);

  EXPECT_EQ(Recorder().Count(TAsked::ConfirmDelete), 1);
  const QStringList expected = GetParam() ? QStringList{"Alfa", "Gamma"} : QStringList{"Alfa", "Beta", "Gamma"};
  EXPECT_EQ(StoredDepartments(), expected);
  // The dataset's own count has to follow as well, not only the table in the database.
  EXPECT_EQ(table->RecordCount(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Answers, GridDeleteTest, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Ok" : "Cancel"); });

// ---------------------------------------------------------------- OnKeyDown

struct KeyDownCase {
  const char* name;
  KeyStroke key;
  // The code the handler is given, which is a virtual key code and not Qt's number for the key.
  int code;
};

class GridKeyDownTest : public GridTest, public ::testing::WithParamInterface<KeyDownCase> {};

TEST_P(GridKeyDownTest, KeyZeroedByOnKeyDownIsIgnoredByTheGrid) {
  OpenDepartments();
  // On the middle row both Up and Down would change the record if the grid still acted on them.
  // The handler is set only afterwards, so this key works.
  Press(Qt::Key_Down);
  // No key code is negative, so a handler that did not run fails the check.
  int seen = -1;
  Qt::KeyboardModifiers seenShift;
  grid->OnKeyDown = [&](TObject* sender, int& key, Qt::KeyboardModifiers shift) {
    EXPECT_EQ(sender, grid);
    seen = key;
    seenShift = shift;
    key = 0;
  };
  Press(GetParam().key.key, GetParam().key.modifiers);

  EXPECT_EQ(seen, GetParam().code);
  EXPECT_EQ(seenShift, GetParam().key.modifiers);
  EXPECT_EQ(table->RecNo(), 2);
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(grid->SelectedIndex(), 0);
  EXPECT_FALSE(grid->EditorMode());
  // A cancelled Ctrl+Delete must not even ask the question.
  EXPECT_EQ(Recorder().Count(TAsked::ConfirmDelete), 0);
}

// Qt reports Shift+Tab as a key of its own, but the handler gets VK_TAB and tells it apart by the
// modifier. A letter arrives as its capital, whatever its case in the text.
INSTANTIATE_TEST_SUITE_P(
    Keys, GridKeyDownTest,
    ::testing::Values(KeyDownCase{"Down", {Qt::Key_Down}, VK_DOWN}, KeyDownCase{"Up", {Qt::Key_Up}, VK_UP},
                      KeyDownCase{"Tab", {Qt::Key_Tab}, VK_TAB},
                      KeyDownCase{"ShiftTab", {Qt::Key_Backtab, Qt::ShiftModifier}, VK_TAB},
                      KeyDownCase{"Enter", {Qt::Key_Return}, VK_RETURN}, KeyDownCase{"Esc", {Qt::Key_Escape}, VK_ESCAPE},
                      KeyDownCase{"Insert", {Qt::Key_Insert}, VK_INSERT},
                      KeyDownCase{"CtrlDelete", {Qt::Key_Delete, Qt::ControlModifier}, VK_DELETE},
                      KeyDownCase{"F2", {Qt::Key_F2}, VK_F2}, KeyDownCase{"Letter", {Qt::Key_X}, 'X'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridTest, OnKeyDownRunsBeforeTheGridActs) {
  OpenDepartments();
  std::vector<int> recNos;
  grid->OnKeyDown = [&](TObject*, int& key, Qt::KeyboardModifiers) {
    if (key == VK_DOWN) recNos.push_back(table->RecNo());
  };
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  // The handler sees the record before each move, 1 and then 2; the second move ends on 3.
  EXPECT_EQ(recNos, std::vector<int>({1, 2}));
  EXPECT_EQ(table->RecNo(), 3);
}

// ---------------------------------------------------------------- read-only

struct ReadOnlyCase {
  const char* name;
  std::vector<KeyStroke> keys;
};

class ReadOnlyGridTest : public GridTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyGridTest, ReadOnlyGridEditsInsertsAndDeletesNothing) {
  OpenDepartments(true);
  // On the last row Down would append in a writable grid, so the keys are tried where they could
  // do the most.
  Press(Qt::Key_End, Qt::ControlModifier);
  PressAll(GetParam().keys);

  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(table->DisplayRowCount(), 3);
  // The row count alone would not show a key that moved the record, so the position is checked
  // too.
  EXPECT_EQ(table->RecNo(), 3);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(Recorder().Count(TAsked::ConfirmDelete), 0);
  EXPECT_EQ(StoredDepartments(), QStringList({"Alfa", "Beta", "Gamma"}));
}

INSTANTIATE_TEST_SUITE_P(Keys, ReadOnlyGridTest,
                         ::testing::Values(ReadOnlyCase{"Typing", {{Qt::Key_X}, {Qt::Key_Y}}},
                                           ReadOnlyCase{"Insert", {{Qt::Key_Insert}}},
                                           ReadOnlyCase{"CtrlDelete", {{Qt::Key_Delete, Qt::ControlModifier}}},
                                           ReadOnlyCase{"DownOnTheLastRow", {{Qt::Key_Down}}},
                                           ReadOnlyCase{"TabInTheLastCell", {{Qt::Key_Tab}}},
                                           ReadOnlyCase{"F2", {{Qt::Key_F2}}}, ReadOnlyCase{"Enter", {{Qt::Key_Return}}}),
                         [](const auto& info) { return std::string(info.param.name); });


// ---------------------------------------------------------------- the Enter advance as windows wire it

struct AdvanceCase {
  const char* name;
  std::vector<KeyStroke> before;  // keys that bring the grid to the cell
  std::vector<QString> typed;     // text typed before each Enter ("" types nothing)
  int row, column;
  TDataSetState state;
  // Rows in the database at the end. The test starts with 2, so 3 means that the new row was
  // saved.
  int stored;
};

class GridEnterAdvanceTest : public GridTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(GridEnterAdvanceTest, EnterMovesOneCellOnAndLeavesItClosed) {
  OpenAmendments();
  // The windows' handler: save an edited record and go right, or move on from the last column.
  grid->OnKeyPress = [this](TObject*, QChar& key) {
    if (key != QChar(u'\r')) return;
    const int i = grid->SelectedIndex(), n = grid->Columns()->Count();
    if (i < n - 1) {
      // Only an edited record is posted here. A new one stays in dsInsert on its way through the
      // columns and is saved by Next.
      if (table->State() == dsEdit) table->Post();
      // FocusControl opens the next cell's editor, and the toggle that follows the handler closes
      // it. That is why the cell ends up selected but closed.
      grid->Columns()->Items(i + 1)->Field()->FocusControl();
    } else {
      // Moving on saves a new or changed row. On the last row Next has nowhere to go, and the line
      // below returns to the first cell of the same row.
      table->Next();
      grid->Columns()->Items(0)->Field()->FocusControl();
    }
  };
  PressAll(GetParam().before);
  for (const QString& text : GetParam().typed) {
    Type(text);
    Press(Qt::Key_Return);
  }

  EXPECT_EQ(table->DisplayCurrentRow(), GetParam().row);
  EXPECT_EQ(grid->SelectedIndex(), GetParam().column);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(table->State(), GetParam().state);
  EXPECT_EQ(db.Exec("SELECT count(*) FROM Izmeneniya").toInt(), GetParam().stored);
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0);
}

// In the third case the row is inserted at row 0 and each Enter goes one column right; the third
// calls Next, which saves it and moves to row 1, so 3 rows are stored. In the fourth, Ctrl+End and
// End reach cell (1, 2), Next stays on row 1 and the column becomes 0. In the fifth, three Enters
// with nothing typed lead from cell (0, 0) to (1, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, GridEnterAdvanceTest,
    ::testing::Values(AdvanceCase{"ChangedDateIsSavedAndTheNumberSelected", {}, {"01.02.2020"}, 0, 1, dsBrowse, 2},
                      AdvanceCase{"NewRowStaysUnsavedOnTheWayRight", {{Qt::Key_Insert}}, {"01.02.2020"}, 0, 1, dsInsert, 2},
                      AdvanceCase{"LastColumnOfANewRowSavesItByTheMove",
                                  {{Qt::Key_Insert}}, {"01.02.2020", "5", "Tretie"}, 1, 0, dsBrowse, 3},
                      AdvanceCase{"LastCellOfTheLastRowComesBackToItsFirst",
                                  {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_End}}, {""}, 1, 0, dsBrowse, 2},
                      AdvanceCase{"EnterWalksTheWholeRow", {}, {"", "", ""}, 1, 0, dsBrowse, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridTest, ChangedDateIsStoredByTheEnterAdvance) {
  OpenAmendments();
  grid->OnKeyPress = [this](TObject*, QChar& key) {
    // Enter writes the text before it runs this handler, so Post already saves the new date.
    if (key == QChar(u'\r') && table->State() == dsEdit) table->Post();
  };
  Type("01.02.2020");
  Press(Qt::Key_Return);
  // The text is read day first and stored with the year first and a time of midnight.
  EXPECT_EQ(db.Exec("SELECT Data_Izmeneniya FROM Izmeneniya WHERE Nomer_Izmeneniya = 1").toString(), "2020-02-01 00:00:00");
}

}  // namespace
