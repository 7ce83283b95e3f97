/*
 * Drives EnterAdvance with key presses in a real, active window and checks the dataset state, the
 * record number, the selected column and what reached the database. The base fixture's Show opens
 * the table, joins it to source and grid, and puts the trim rule on one column and EnterAdvance
 * behind the grid's key event. The derived fixtures insert their rows before they call Show,
 * because Show opens the table. Typed text goes to the selected column, so the order of Type and
 * Enter decides which field is filled.
 */
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "DBGrid.h"
#include "DataSet.h"
#include "DataSource.h"
#include "EnterAdvance.h"
#include "RecordingInteraction.h"
#include "TableFields.h"
#include "TestDatabase.h"
#include "TrimOnSave.h"
#include "Typing.h"

// The Enter advance driven by the Enter key in real grids: three columns and one column.

namespace {

class EnterAdvanceTest : public ::testing::Test {
 protected:
  TestDatabase db;
  QWidget window;
  TADOTable table;
  TDataSource source;
  // Owned by window as its Qt parent and so not deleted here; null until Show has run.
  TDBGrid* grid = nullptr;

  // Opens `tableName` in a grid of `columns`, with the trim rule on `trimmed`.
  void Show(const QString& tableName, const QStringList& columns, const QString& trimmed) {
    // Starts the counts at zero, so that the beeps and errors checked later belong to this test
    // alone.
    Recorder().Clear();
    table.ConnectionString = TestDatabase::ConnectionString();
    DeclareTableFields(&table, tableName);
    table.Open();
    source.SetDataSet(&table);
    source.OnUpdateData = [trimmed](TDataSource* s) { TrimOnSave(s, {{trimmed, false}}); };
    auto* layout = new QVBoxLayout(&window);
    grid = new TDBGrid(&window);
    layout->addWidget(grid);
    grid->SetDataSource(&source);
    for (const QString& c : columns) grid->Columns()->Add()->SetFieldName(c);
    grid->OnKeyPress = [this](TObject*, QChar& key) { EnterAdvance(grid, &table, key); };
    window.resize(600, 300);
    window.show();
    window.activateWindow();
    // Activation and focus arrive through the event loop, so both are waited for before a key is
    // pressed. A failed assertion here leaves Show, and gtest then skips the test body.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return grid->hasFocus(); }));
  }
  void Enter() { PressKey(Qt::Key_Return); }
  void Type(const QString& text) { TypeText(text); }
};

class AmendmentsEnterTest : public EnterAdvanceTest {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Izmeneniya (ID_GOST, Nomer_Izmeneniya, Opisanie_Izmeneniya) VALUES (1, 1, 'первое'), (1, 2, 'второе')");
    Show("Izmeneniya", {"Data_Izmeneniya", "Nomer_Izmeneniya", "Opisanie_Izmeneniya"}, "Opisanie_Izmeneniya");
  }
};

TEST_F(AmendmentsEnterTest, AnEditIsSavedAndTheNextColumnSelectedNotEditing) {
  // The date is typed day first: 01.02.2020 is stored as 2020-02-01 at midnight.
  Type("01.02.2020");
  Enter();
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(db.Exec("SELECT Data_Izmeneniya FROM Izmeneniya WHERE Nomer_Izmeneniya=1").toString(), "2020-02-01 00:00:00");
  EXPECT_EQ(grid->SelectedIndex(), 1);
  EXPECT_FALSE(grid->EditorMode());
}

TEST_F(AmendmentsEnterTest, ANewRowIsNotSavedBeforeItsLastColumn) {
  table.Insert();
  Type("03.04.2021");
  Enter();
  EXPECT_EQ(table.State(), dsInsert);
  EXPECT_EQ(grid->SelectedIndex(), 1);
  // Column 1 takes the number; the next Enter moves on to column 2 for the description.
  Type("3");
  Enter();
  Type("третье ");
  Enter();  // the last column: the move saves the new row, trimmed
  EXPECT_EQ(db.Exec("SELECT Opisanie_Izmeneniya FROM Izmeneniya WHERE Nomer_Izmeneniya=3").toString(), "третье");
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_EQ(grid->SelectedIndex(), 0);
}

// Index 2 is the last of three columns. The first Enter goes from row 1 to row 2 and back to
// column 0; the second has no further row, so only the column changes, and the count of 2 shows
// that no row was added.
TEST_F(AmendmentsEnterTest, TheLastColumnMovesToTheNextRowAndOnTheLastRowStays) {
  grid->SetSelectedIndex(2);
  Enter();
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_EQ(grid->SelectedIndex(), 0);
  grid->SetSelectedIndex(2);
  Enter();
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_EQ(grid->SelectedIndex(), 0);
  EXPECT_EQ(db.Exec("SELECT count(*) FROM Izmeneniya").toInt(), 2);
}

TEST_F(AmendmentsEnterTest, AFailedSaveLeavesTheSelectionWhereItWas) {
  db.Exec("UPDATE Izmeneniya SET Opisanie_Izmeneniya=NULL WHERE Nomer_Izmeneniya=1");
  // The update went past the open table, so it must be read again before the grid sees the Null.
  table.Requery();
  Type("5");  // an edit of the date column; the description has no value
  Enter();
  EXPECT_EQ(table.State(), dsEdit);
  EXPECT_EQ(grid->SelectedIndex(), 0);
  EXPECT_EQ(Recorder().Of(TAsked::Error).size(), 1u);
}

TEST_F(AmendmentsEnterTest, OtherKeysDoNothing) {
  QChar key('a');
  EnterAdvance(grid, &table, key);
  EXPECT_EQ(grid->SelectedIndex(), 0);
  EXPECT_EQ(table.State(), dsBrowse);
}

class DepartmentsEnterTest : public EnterAdvanceTest {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Podrazdeleniya (Name_Podrazdeleniya) VALUES ('Бюро'), ('Отдел'), ('Цех')");
    Show("Podrazdeleniya", {"Name_Podrazdeleniya"}, "Name_Podrazdeleniya");
  }
};

// With a single column the first is also the last, so an Enter moves a row down: 1 to 2, 2 to 3,
// and then row 3 stays.
TEST_F(DepartmentsEnterTest, EveryEnterMovesOnAndSavesAChangedName) {
  Type("Бюро 2 ");
  Enter();
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_EQ(db.Exec("SELECT count(*) FROM Podrazdeleniya WHERE Name_Podrazdeleniya='Бюро 2'").toInt(), 1);
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  Enter();
  Enter();
  EXPECT_EQ(table.RecNo(), 3);
  EXPECT_EQ(grid->SelectedIndex(), 0);
}
}  // namespace
