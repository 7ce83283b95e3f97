/*
 * Checks what a TDBGrid does when the focus leaves it, when a cell is clicked, and when a field
 * asks for the focus. On leaving, the grid first writes the open editor's text, or drops a new row
 * nothing was typed into, and then runs OnExit. Text the field refuses shows one error, stops the
 * move and keeps the focus where it was. The lookup tests add a second table that supplies the
 * names shown for the keys stored in the rows.
 */
#include <QComboBox>
#include <QAbstractItemView>

#include "DBEdit.h"
#include "GridFixture.h"

namespace {

// ---------------------------------------------------------------- leaving the grid

struct ExitRecord {
  // Counted, so that a handler run twice fails as well as one that did not run.
  int runs = 0;
  TDataSetState state = dsInactive;
  QString value;
};

class GridLeaveTest : public GridTest {
 protected:
  // Records OnExit; `post` makes the handler save as the windows' exit handlers do.
  void WatchExit(bool post) {
    grid->OnExit = [this, post](TObject* sender) {
      EXPECT_EQ(sender, grid);
      ++exit.runs;
      exit.state = table->State();
      // State and value are taken before Post, so they show what the grid left to the handler.
      exit.value = table->FieldByName("Name_Podrazdeleniya")->DisplayText();
      // Only a record being edited or inserted is posted. After the grid has dropped an untouched
      // row the state is dsBrowse and nothing is saved.
      if (post && (table->State() == dsEdit || table->State() == dsInsert)) table->Post();
    };
  }
  ExitRecord exit;
};

struct NewRowCase {
  const char* name;
  Qt::Key startKey;
};

class GridUntouchedRowTest : public GridLeaveTest, public ::testing::WithParamInterface<NewRowCase> {};

TEST_P(GridUntouchedRowTest, LeavingDropsANewRowNothingWasTypedInto) {
  OpenDepartments();
  // With a posting handler, a row that was still there would be saved as a fourth, empty
  // department.
  WatchExit(true);
  // Down appends a row only from the last one, so both start keys are pressed there.
  Press(Qt::Key_End, Qt::ControlModifier);
  Press(GetParam().startKey);
  ASSERT_EQ(table->State(), dsInsert);

  LeaveToSpare();

  EXPECT_EQ(exit.runs, 1);
  EXPECT_EQ(exit.state, dsBrowse) << "the row is gone before OnExit runs";
  EXPECT_EQ(table->DisplayRowCount(), 3);
  EXPECT_EQ(StoredDepartments(), QStringList({"Alfa", "Beta", "Gamma"}));
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, GridUntouchedRowTest,
                         ::testing::Values(NewRowCase{"InsertKey", Qt::Key_Insert}, NewRowCase{"DownOnTheLastRow", Qt::Key_Down}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridLeaveTest, LeavingWritesTheTypedTextBeforeOnExit) {
  OpenDepartments();
  WatchExit(true);
  Press(Qt::Key_Insert);
  Type("Novyi");
  // The editor is a widget of its own and takes the focus from the grid, which must not count as
  // leaving.
  EXPECT_EQ(exit.runs, 0) << "moving into the grid's own editor is no exit";

  LeaveToSpare();

  EXPECT_EQ(exit.runs, 1);
  // The grid puts the text into the field but does not save the row; the handler's Post stores
  // "Novyi".
  EXPECT_EQ(exit.state, dsInsert);
  EXPECT_EQ(exit.value, "Novyi");
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(StoredDepartments(), QStringList({"Alfa", "Beta", "Gamma", "Novyi"}));
}

TEST_F(GridLeaveTest, LeavingWithoutChangesRunsOnlyOnExit) {
  OpenDepartments();
  WatchExit(false);
  Press(Qt::Key_Down);
  LeaveToSpare();
  EXPECT_EQ(exit.runs, 1);
  EXPECT_EQ(exit.state, dsBrowse);
  EXPECT_EQ(table->RecNo(), 2);
}

TEST_F(GridTest, ARefusedTextKeepsTheFocusInTheGridAndSkipsOnExit) {
  OpenAmendments();
  auto* text = Place(new TDBEdit);
  text->SetDataSource(&source);
  text->SetDataField("Opisanie_Izmeneniya");
  // A widget that is not visible yet cannot take the focus.
  ASSERT_TRUE(QTest::qWaitFor([text] { return text->isVisible(); }));
  int exits = 0, textExits = 0;
  grid->OnExit = [&](TObject*) { ++exits; };
  text->OnExit = [&](TObject*) { ++textExits; };
  Type("31.31.2020");

  text->setFocus(Qt::MouseFocusReason);

  const auto errors = Recorder().Of(TAsked::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "'31.31.2020' is not a valid date and time.");
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(textExits, 0) << "the box the focus bounced off was never entered";
  // The editor is asked for anew on each try, as it may be missing or without the focus at first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return LineEditor() && LineEditor()->hasFocus(); }));
  EXPECT_EQ(LineEditor()->text(), "31.31.2020");

  LineEditor()->selectAll();
  Type("01.02.2020");
  LeaveToSpare();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(table->FieldByName("Data_Izmeneniya")->DisplayText(), "01.02.2020");
}

// ---------------------------------------------------------------- the mouse

TEST_F(GridTest, ClickOnAnotherRowMovesThereAndSavesTheRowLeft) {
  OpenDepartments();
  Type("Delta");
  ClickCell(2, 0);
  EXPECT_EQ(table->RecNo(), 3);
  EXPECT_EQ(table->FieldByName("Name_Podrazdeleniya")->AsString(), "Gamma");
  // "Delta" replaced "Alfa" in the first row and was posted by the move. The names are read back
  // sorted, so it comes second.
  EXPECT_EQ(StoredDepartments(), QStringList({"Beta", "Delta", "Gamma"}));
}

TEST_F(GridTest, ClickRefusedByATextThatIsNoDateKeepsTheRowAndTheEditor) {
  OpenAmendments();
  Type("31.31.2020");
  // The target differs in both row and column, so the checks below show that neither of them
  // moved.
  ClickCell(1, 2);
  EXPECT_EQ(Recorder().Count(TAsked::Error), 1);
  EXPECT_EQ(table->DisplayCurrentRow(), 0);
  EXPECT_EQ(grid->SelectedIndex(), 0);
  ASSERT_NE(LineEditor(), nullptr);
  EXPECT_EQ(LineEditor()->text(), "31.31.2020");
  EXPECT_TRUE(LineEditor()->hasFocus());
}

TEST_F(GridTest, ClickIsAbandonedWhenTheEditBoxLeftRefusesItsText) {
  OpenAmendments();
  auto* date = Place(new TDBEdit);
  date->SetDataSource(&source);
  date->SetDataField("Data_Izmeneniya");
  date->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([date] { return date->hasFocus(); }));
  date->selectAll();
  Type("31.31.2020");
  int gridExits = 0;
  grid->OnExit = [&](TObject*) { ++gridExits; };

  ClickCell(1, 0);

  EXPECT_EQ(Recorder().Count(TAsked::Error), 1);
  EXPECT_TRUE(date->hasFocus());
  // Had the click moved the record, the box would have followed it to the second row's date.
  EXPECT_EQ(table->DisplayCurrentRow(), 0);
  EXPECT_EQ(date->text(), "31.31.2020");
  EXPECT_EQ(gridExits, 0) << "the grid the focus bounced off was never entered";
}

TEST_F(GridTest, ClickOnTheSelectedCellOpensItsEditor) {
  OpenAmendments();
  // The first click only selects the cell; the second finds it selected and opens the editor.
  ClickCell(1, 1);
  EXPECT_FALSE(grid->EditorMode());
  ClickCell(1, 1);
  ASSERT_NE(LineEditor(), nullptr);
  EXPECT_EQ(LineEditor()->text(), "2");
}

// ---------------------------------------------------------------- the lookup column and FocusControl

// Copies of card 1 in the grid of department, date and number; the department column is
// the lookup of the departments list, ordered by name.
class LookupGridTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    db.Exec("INSERT INTO Podrazdeleniya (ID_Podrazdeleniya, Name_Podrazdeleniya) VALUES (1, 'Sklad'), (2, 'Buhgalteriya'), (3, 'Arhiv')");
    // No department has the key 99, so the second copy has nothing to look up.
    db.Exec("INSERT INTO Vydacha_Kopiy (ID_GOST, ID_Podrazdeleniya, Nomer_Ekzemplyara) VALUES (1, 2, 1), (1, 99, 2)");
    // Opened first because the lookup field below takes a pointer to it. Its order by name is also
    // the order of the drop-down list.
    departments = OpenTable("Podrazdeleniya", "Name_Podrazdeleniya ASC");
    auto copies = std::make_unique<TADOTable>();
    copies->ConnectionString = TestDatabase::ConnectionString();
    DeclareTableFields(copies.get(), "Vydacha_Kopiy");
    // This field is no column of the copies table. It takes the row's ID_Podrazdeleniya, finds the
    // department with that key and shows its name: key 2 gives "Buhgalteriya".
    copies->AddField<TStringField>("Podrazdelenie", 255)
        ->MakeLookup("ID_Podrazdeleniya", departments.get(), "ID_Podrazdeleniya", "Name_Podrazdeleniya");
    copies->SetIndexFieldNames("ID_GOST ASC; Nomer_Ekzemplyara ASC");
    copies->Open();
    Bind(std::move(copies), {"Podrazdelenie", "Data_Vydachi", "Nomer_Ekzemplyara"}, false);
  }

  // Null both when no editor is open and when the open one is a line edit.
  QComboBox* LookupEditor() const { return qobject_cast<QComboBox*>(grid->InplaceEditor()); }
  static QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }

  std::unique_ptr<TADOTable> departments;
};

TEST_F(LookupGridTest, TheLookupCellShowsTheDepartmentOrNothing) {
  EXPECT_EQ(Cell(0, 0), "Buhgalteriya");
  EXPECT_EQ(Cell(1, 0), "");
}

TEST_F(LookupGridTest, FocusControlSelectsTheColumnTakesTheFocusAndOpensTheDropDown) {
  // Goes to the last column and then out of the grid, so FocusControl has to bring back both the
  // column and the focus.
  Press(Qt::Key_End);
  LeaveToSpare();
  table->FieldByName("Podrazdelenie")->FocusControl();

  EXPECT_EQ(grid->SelectedIndex(), 0);
  QComboBox* box = LookupEditor();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->hasFocus());
  // Sorted by name, not by key: these are the keys 3, 2 and 1.
  EXPECT_EQ(Items(box), QStringList({"Arhiv", "Buhgalteriya", "Sklad"}));
  EXPECT_EQ(box->currentText(), "Buhgalteriya");

  table->FieldByName("Nomer_Ekzemplyara")->FocusControl();
  EXPECT_EQ(grid->SelectedIndex(), 2);
  ASSERT_NE(LineEditor(), nullptr);
  EXPECT_TRUE(LineEditor()->hasFocus());
  EXPECT_EQ(LineEditor()->text(), "1");
}

TEST_F(LookupGridTest, FocusControlOfAFieldTheGridDoesNotShowLeavesTheFocus) {
  LeaveToSpare();
  // The table has this field but the grid has no column for it, so there is no cell to go to.
  table->FieldByName("ID_GOST")->FocusControl();
  EXPECT_TRUE(spare->hasFocus());
  EXPECT_FALSE(grid->EditorMode());
}

TEST_F(LookupGridTest, ChoosingADepartmentStoresItsKeyInTheRow) {
  table->FieldByName("Podrazdelenie")->FocusControl();
  QComboBox* box = LookupEditor();
  ASSERT_NE(box, nullptr);
  Press(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
  // The open list takes the keys, so they are sent to its view. Down goes from "Buhgalteriya" to
  // "Sklad", whose key is 1.
  QTest::keyClick(box->view(), Qt::Key_Down);
  QTest::keyClick(box->view(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box->view()->isVisible(); }));

  EXPECT_EQ(table->State(), dsEdit);
  EXPECT_EQ(table->FieldByName("ID_Podrazdeleniya")->Value().toInt(), 1);
  EXPECT_EQ(Cell(0, 0), "Sklad");
  EXPECT_EQ(box->currentText(), "Sklad");

  ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
  // In the closed box Down belongs to the grid: it moves to the next row and so saves this one,
  // and does not change the choice.
  Press(Qt::Key_Down);
  EXPECT_EQ(db.Exec("SELECT ID_Podrazdeleniya FROM Vydacha_Kopiy WHERE Nomer_Ekzemplyara = 1").toInt(), 1);
}

TEST_F(LookupGridTest, TheLookupCellCannotBeTypedInto) {
  // "A" begins "Arhiv", so a box that searched by letter would have changed the department.
  Type("Ab");
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(Cell(0, 0), "Buhgalteriya");
}

}  // namespace
