/*
 * Drives the two lists of the current card, amendments in DBGrid2 over ADOTable2 and issued copies
 * in DBGrid3 over ADOTable3, with real keys and clicks, then reads the tables back with SQL.
 * KartotekaListsTest seeds the rows, opens the window and empties the recorder, so counts of
 * beeps, errors and questions start at zero. Behaviour the two lists share is written once in
 * KartotekaListTest and run for each entry of kLists; what differs between them has tests of its
 * own. Widget and data set state shows what the user sees, the queries show what was really
 * stored.
 */
#include "KartotekaFixture.h"
#include "Typing.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

// The amendments and the issued copies of the current card: following the card, new rows,
// the Enter advance, saving on leave, the department cell, deleting.

class KartotekaListsTest : public KartotekaTest {
 protected:
  TKartoteka* w = nullptr;
  qlonglong first = 0, second = 0;  // "ГОСТ 1" and "ГОСТ 2"

  // The first card's rows go in with number 5 before number 1, so a list shown in insertion order
  // would fail the order test. The rows must exist before OpenWindow, and a failed ASSERT here
  // keeps the test body from running.
  void SetUp() override {
    KartotekaTest::SetUp();
    first = AddCard("ГОСТ 1");
    second = AddCard("ГОСТ 2");
    db->Exec("INSERT INTO Izmeneniya (ID_GOST, Data_Izmeneniya, Nomer_Izmeneniya, Opisanie_Izmeneniya) "
             "VALUES (?, '2001-01-01', 5, 'пятое'), (?, '2000-01-01', 1, 'первое'), (?, NULL, 1, 'другой карты')",
             {first, first, second});
    db->Exec("INSERT INTO Podrazdeleniya (ID_Podrazdeleniya, Name_Podrazdeleniya) "
             "VALUES (3, 'Бюро стандартизации'), (5, 'Архив'), (7, 'Отдел главного конструктора')");
    // Department 99 has no row in Podrazdeleniya, which gives the second card a copy whose
    // department name cannot be found.
    db->Exec("INSERT INTO Vydacha_Kopiy (ID_GOST, ID_Podrazdeleniya, Data_Vydachi, Nomer_Ekzemplyara) "
             "VALUES (?, 3, '2001-01-01', 5), (?, 7, '2000-01-01', 1), (?, 99, NULL, 1)",
             {first, first, second});
    w = OpenWindow();
    ASSERT_NE(w, nullptr);
    // Drops whatever opening the window recorded, so that a test can demand an empty event list.
    Recorder().Clear();
  }
  // The text the grid shows in a cell.
  static QString Cell(TDBGrid* grid, int row, int column) {
    // Reads the display role, so a stored 2000-01-01 comes back as 01.01.2000 and a department key
    // as its name.
    return grid->model()->index(row, column).data(Qt::DisplayRole).toString();
  }
  // The texts of column `column` of every row the grid shows.
  static QStringList ColumnTexts(TDBGrid* grid, int column) {
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row) texts << Cell(grid, row, column);
    return texts;
  }
  // The drop-down of the department cell being edited in DBGrid3.
  QComboBox* DepartmentBox() const { return qobject_cast<QComboBox*>(w->DBGrid3->InplaceEditor()); }
  // Opens the drop-down of the department cell being edited and clicks `name`.
  void ChooseDepartment(const QString& name) {
    // The department cell must already be in edit mode. A failed ASSERT leaves only this helper,
    // and the calling test goes on.
    QComboBox* box = DepartmentBox();
    ASSERT_NE(box, nullptr);
    PressKey(Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
    const int item = box->findText(name);
    ASSERT_GE(item, 0) << name.toStdString();
    const QModelIndex index = list->model()->index(item, 0);
    // The scroll has to come before visualRect: an item outside the visible part of the list has
    // no place in the viewport that a click could hit.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    // Waiting until the list is hidden keeps the caller's next keys and clicks from landing in the
    // popup.
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
  }
  // Gives the query's value as a number; NULL or text that is no number comes back as 0.
  int Stored(const char* sql, const QVariantList& params = {}) const { return db->Exec(sql, params).toInt(); }
};

TEST_F(KartotekaListsTest, EachCardShowsOnlyItsRowsInNumberOrderFromTheFirst) {
  EXPECT_EQ(ColumnTexts(w->DBGrid2, 2), QStringList({"первое", "пятое"}));
  EXPECT_EQ(ColumnTexts(w->DBGrid2, 0), QStringList({"01.01.2000", "01.01.2001"}));
  EXPECT_EQ(ColumnTexts(w->DBGrid3, 0), QStringList({"Отдел главного конструктора", "Бюро стандартизации"}));
  EXPECT_EQ(ColumnTexts(w->DBGrid3, 2), QStringList({"1", "5"}));
  // Both lists are left on their last row, so finding them on row 1 after going to the next card
  // and back proves that a card change starts them afresh.
  w->ADOTable2->Last();
  w->ADOTable3->Last();
  Click(w->DBNavigator1, nbNext);
  EXPECT_EQ(ColumnTexts(w->DBGrid2, 2), QStringList({"другой карты"}));
  EXPECT_EQ(ColumnTexts(w->DBGrid3, 0), QStringList({""}));  // its department is gone
  Click(w->DBNavigator1, nbPrior);
  EXPECT_EQ(w->ADOTable2->RecNo(), 1);
  EXPECT_EQ(w->ADOTable3->RecNo(), 1);
  EXPECT_EQ(w->DBGrid2->model()->rowCount(), 2);
}

// Changes only the copy number, from 1 to 4, in a row whose department name is blank. The key 99
// must survive the save instead of being replaced by NULL because its name could not be looked up.
TEST_F(KartotekaListsTest, ACopyWhoseDepartmentIsGoneKeepsItsKeyWhenSaved) {
  Click(w->DBNavigator1, nbNext);
  Focus(w->DBGrid3);
  w->DBGrid3->SetSelectedIndex(2);
  TypeText("4");
  Focus(w->DBEdit_Opisanie);
  EXPECT_EQ(w->ADOTable3->State(), dsBrowse);
  EXPECT_EQ(Stored("SELECT ID_Podrazdeleniya FROM Vydacha_Kopiy WHERE ID_GOST = ? AND Nomer_Ekzemplyara = 4", {second}), 99);
  EXPECT_TRUE(Recorder().events.empty());
}

// What differs between the two lists when the shared tests run: object names, SQL names and the
// texts to type. The middle column is the number for amendments but the date for copies, hence
// separate fields for what is typed and what is stored.
struct ListCase {
  const char* grid;
  const char* navigator;
  const char* table;
  const char* number;        // the number column of the table
  const char* middleEdit;    // typed into the middle column of the first row
  const char* middleColumn;  // where it is stored
  const char* middleStored;  // the stored text begins so
  int editedNumber;          // the first row's number after the edit
  const char* newRow[3];     // typed into the new row's columns; null: nothing typed
};

// GoogleTest finds this overload by argument type and prints the grid's name for a failing case
// instead of the struct's bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.grid; }

// Amendment 1 is renumbered to 4, still below 5, so the edited row stays first in number order.
// For copies the typed 03.04.2005 is read day first and the number stays 1. Both new rows use
// number 9, which no seeded row has, so one query can find either.
const ListCase kLists[] = {
    {"DBGrid2", "DBNavigator2", "Izmeneniya", "Nomer_Izmeneniya", "4", "Nomer_Izmeneniya", "4", 4,
     {"01.01.2020", "9", "новое"}},
    {"DBGrid3", "DBNavigator3", "Vydacha_Kopiy", "Nomer_Ekzemplyara", "03.04.2005", "Data_Vydachi", "2005-04-03", 1,
     {nullptr, "02.02.2020", "9"}},
};

// Runs each shared test against the list named by the parameter. The base SetUp must run first,
// because grid, navigator and ds are all taken from its window w.
class KartotekaListTest : public KartotekaListsTest, public ::testing::WithParamInterface<ListCase> {
 protected:
  TDBGrid* grid = nullptr;
  TDBNavigator* navigator = nullptr;
  TDataSet* ds = nullptr;
  void SetUp() override {
    KartotekaListsTest::SetUp();
    // The lookup goes by Qt object name, so renaming a widget's object breaks these cases even if
    // the class member keeps its name.
    grid = w->findChild<TDBGrid*>(QString::fromLatin1(GetParam().grid));
    navigator = w->findChild<TDBNavigator*>(QString::fromLatin1(GetParam().navigator));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(navigator, nullptr);
    ds = grid->DataSet();
  }
  // Table and column names cannot be bound as SQL parameters, so they are put into the text, while
  // the card and number are bound. For copies, StoredOf("Data_Vydachi", 1, first) selects
  // Data_Vydachi from Vydacha_Kopiy where Nomer_Ekzemplyara is 1. An expression such as count(*)
  // works as the column too.
  QVariant StoredOf(const char* column, int number, qlonglong card) const {
    return db->Exec(QStringLiteral("SELECT %1 FROM %2 WHERE ID_GOST = ? AND %3 = ?")
                        .arg(QString::fromLatin1(column), QString::fromLatin1(GetParam().table), QString::fromLatin1(GetParam().number)),
                    {card, number});
  }
  // Counts the rows of all cards, three after SetUp, so a row stored under a wrong card is noticed
  // as well.
  int Rows() const { return db->Exec(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(GetParam().table))).toInt(); }
};

// Follows Enter through a whole list. In an existing row each step saves at once, and from the
// last column it goes on to the next row. A new row is held back until Enter leaves its last
// column.
TEST_P(KartotekaListTest, EnterSavesAnEditedRowAtEachStepAndANewRowAtTheLastColumn) {
  Focus(grid);
  PressKey(Qt::Key_Return);
  EXPECT_EQ(grid->SelectedIndex(), 1);
  TypeText(QString::fromUtf8(GetParam().middleEdit));
  PressKey(Qt::Key_Return);
  EXPECT_EQ(ds->State(), dsBrowse);  // saved at once
  EXPECT_TRUE(StoredOf(GetParam().middleColumn, GetParam().editedNumber, first)
                  .toString()
                  .startsWith(QString::fromLatin1(GetParam().middleStored)));
  EXPECT_EQ(grid->SelectedIndex(), 2);
  EXPECT_FALSE(grid->EditorMode());
  PressKey(Qt::Key_Return);  // from the last column to the next row
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(grid->SelectedIndex(), 0);
  // Three presses go from column 0 to 1, to 2 and back to 0. The record number stays 2, so Enter
  // on the last row neither leaves it nor starts a new one.
  for (int i = 0; i < 3; ++i) PressKey(Qt::Key_Return);  // the last row: back to its first column
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(grid->SelectedIndex(), 0);
  EXPECT_EQ(ds->State(), dsBrowse);

  const int rows = Rows();
  Click(navigator, nbInsert);
  EXPECT_EQ(ds->State(), dsInsert);
  for (int column = 0; column < 3; ++column) {
    EXPECT_EQ(grid->SelectedIndex(), column);
    // A null entry leaves the column untouched: the new copy is stored without a department having
    // been chosen.
    if (const char* typed = GetParam().newRow[column]) TypeText(QString::fromUtf8(typed));
    PressKey(Qt::Key_Return);
    if (column < 2) {
      EXPECT_EQ(Rows(), rows) << column;  // a new row is saved by the move only
    }
  }
  EXPECT_EQ(Rows(), rows + 1);
  EXPECT_EQ(StoredOf("count(*)", 9, first).toInt(), 1);
  EXPECT_EQ(grid->SelectedIndex(), 0);
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 0);
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
}

TEST_P(KartotekaListTest, ANewRowCarriesTheCardsKeyAndIsStoredWithIt) {
  Click(w->DBNavigator1, nbNext);
  Focus(grid);
  grid->SetSelectedIndex(2);
  Click(navigator, nbInsert);
  EXPECT_TRUE(FocusWithin(grid)) << Focused().toStdString();
  EXPECT_EQ(ds->FieldByName("ID_GOST")->Value().toLongLong(), second);
  // The card's key is already in the row, yet filling it in does not count as a change. That is
  // how an untouched new row can still be told from one the user typed into.
  EXPECT_FALSE(ds->Modified());
  if (grid == w->DBGrid3) {  // the department cell of the new copy is opened
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_NE(DepartmentBox(), nullptr);
    grid->SetSelectedIndex(2);
  } else {
    EXPECT_EQ(grid->SelectedIndex(), 2);
    EXPECT_FALSE(grid->EditorMode());
  }
  // Column 2 is the copy number in DBGrid3 but the description in DBGrid2, so the same key lands
  // in a different field for each list.
  TypeText("8");
  if (grid == w->DBGrid2) {
    grid->SetSelectedIndex(1);  // a description is needed to save an amendment
    TypeText("3");
    grid->SetSelectedIndex(2);
    TypeText("описание");
  }
  Focus(w->DBEdit_Opisanie);
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
  // One seeded row of the second card plus the new one makes two.
  EXPECT_EQ(db->Exec(QStringLiteral("SELECT count(*) FROM %1 WHERE ID_GOST = ?").arg(QString::fromLatin1(GetParam().table)), {second}).toInt(), 2);
}

// The pending folder change must reach the database before the new list row opens, and saving the
// card must not move off it: the new row carries the first card's key.
TEST_P(KartotekaListTest, InsertingWhileACardEditorHoldsAChangeSavesTheCardFirst) {
  Retype(w->DBEdit_Papka, "99");
  EXPECT_EQ(w->ADOTable1->State(), dsEdit);
  Click(navigator, nbInsert);
  EXPECT_EQ(w->ADOTable1->State(), dsBrowse);
  EXPECT_EQ(db->Exec("SELECT Papka_GOST FROM GOST WHERE ID_GOST = ?", {first}).toString(), "99");
  EXPECT_EQ(ds->State(), dsInsert);
  EXPECT_EQ(ds->FieldByName("ID_GOST")->Value().toLongLong(), first);
  EXPECT_TRUE(FocusWithin(grid)) << Focused().toStdString();
}

// A card still being inserted has no key that list rows could refer to. The list therefore shows
// nothing, and its insert button is refused with a beep after the card's own save has failed.
TEST_P(KartotekaListTest, ACardNotYetStoredShowsNoRowsAndTakesNone) {
  Focus(w->DBGrid1);
  PressKey(Qt::Key_Insert);
  EXPECT_EQ(grid->model()->rowCount(), 0);
  TypeText("ГОСТ 9");  // cannot be saved yet: the title has no value
  const int rows = Rows();
  // Cleared after the typing, so the error and the beep counted below come from the click alone.
  Recorder().Clear();
  Click(navigator, nbInsert);
  EXPECT_EQ(Recorder().Count(TAsked::Error), 1);  // the card's save on leaving the list
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_EQ(w->ADOTable1->State(), dsInsert);
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(grid->model()->rowCount(), 0);
  EXPECT_EQ(Rows(), rows);
}

// The current row is number 1 of the first card. Refusing leaves all rows in place, and accepting
// removes exactly that one from both the table and the grid.
TEST_P(KartotekaListTest, DeleteAsksAndDeletesOnlyOnOk) {
  const int rows = Rows();
  Recorder().confirmDeleteAnswers = {false};
  Click(navigator, nbDelete);
  EXPECT_EQ(Recorder().Count(TAsked::ConfirmDelete), 1);
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(grid->model()->rowCount(), 2);
  Recorder().confirmDeleteAnswers = {true};
  Click(navigator, nbDelete);
  EXPECT_EQ(Rows(), rows - 1);
  EXPECT_EQ(grid->model()->rowCount(), 1);
  EXPECT_FALSE(StoredOf("count(*)", 1, first).toInt());
  EXPECT_EQ(Count(w), "2");  // the cards are not reloaded
}

INSTANTIATE_TEST_SUITE_P(Lists, KartotekaListTest, ::testing::ValuesIn(kLists));

// Covers both ways of abandoning a new copy: moving the focus away and going to another card.
// Neither may store a row, ask or beep, so the table keeps its three seeded rows.
TEST_F(KartotekaListsTest, AnUntouchedNewCopyIsDroppedSilentlyOnLeavingOrOnACardMove) {
  Click(w->DBNavigator3, nbInsert);
  EXPECT_EQ(w->ADOTable3->State(), dsInsert);
  Focus(w->DBEdit_Opisanie);
  EXPECT_EQ(w->ADOTable3->State(), dsBrowse);
  Click(w->DBNavigator3, nbInsert);
  Click(w->DBNavigator1, nbNext);
  EXPECT_EQ(w->ADOTable1->RecNo(), 2);
  EXPECT_EQ(w->ADOTable3->State(), dsBrowse);
  EXPECT_EQ(Stored("SELECT count(*) FROM Vydacha_Kopiy"), 3);
  EXPECT_TRUE(Recorder().events.empty());
}

// Unlike a copy, a new amendment is not dropped by a card move or a second insert. Both try to
// save it, fail on the Null description and leave the row open. Only leaving the list or Esc gets
// rid of it.
TEST_F(KartotekaListsTest, AnUntouchedNewAmendmentIsDroppedOnLeavingButBlocksTheCardUntilThen) {
  Click(w->DBNavigator2, nbInsert);
  Focus(w->DBEdit_Opisanie);
  EXPECT_EQ(w->ADOTable2->State(), dsBrowse);
  EXPECT_TRUE(Recorder().events.empty());

  Click(w->DBNavigator2, nbInsert);
  const QString refused = QStringLiteral("Could not convert variant of type (Null) into type (String)");
  Click(w->DBNavigator1, nbNext);
  ASSERT_EQ(Recorder().Count(TAsked::Error), 1);
  EXPECT_EQ(Recorder().Of(TAsked::Error).back().text, refused);
  EXPECT_EQ(w->ADOTable1->RecNo(), 1);
  Click(w->DBNavigator2, nbInsert);
  EXPECT_EQ(Recorder().Count(TAsked::Error), 2);
  EXPECT_EQ(w->ADOTable2->State(), dsInsert);
  // Two stored amendments and the one still open make three; the refused second insert added none.
  EXPECT_EQ(w->DBGrid2->model()->rowCount(), 3);  // one new row only
  PressKey(Qt::Key_Escape);
  EXPECT_EQ(w->ADOTable2->State(), dsBrowse);
  Click(w->DBNavigator1, nbNext);
  EXPECT_EQ(w->ADOTable1->RecNo(), 2);
  EXPECT_EQ(Stored("SELECT count(*) FROM Izmeneniya"), 3);
}

// The seeded keys 3, 5 and 7 are not in alphabetical order of their names, so the expected list
// shows sorting by name. Choosing Архив must store its key 5.
TEST_F(KartotekaListsTest, TheDepartmentCellOffersTheDepartmentsByNameAndStoresTheKey) {
  Focus(w->DBGrid3);
  TypeText("Б");  // the cell cannot be typed into
  EXPECT_EQ(w->ADOTable3->State(), dsBrowse);
  // Typing does not open this cell, so the drop-down is brought up through the editor mode.
  w->DBGrid3->SetEditorMode(true);
  QComboBox* box = DepartmentBox();
  ASSERT_NE(box, nullptr);
  QStringList offered;
  for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
  EXPECT_EQ(offered, QStringList({"Архив", "Бюро стандартизации", "Отдел главного конструктора"}));
  EXPECT_EQ(box->currentText(), "Отдел главного конструктора");
  ChooseDepartment("Архив");
  EXPECT_EQ(w->ADOTable3->State(), dsEdit);
  EXPECT_EQ(w->ADOTable3->FieldByName("Podrazdelenie")->AsString(), "Архив");
  Focus(w->DBEdit_Opisanie);
  EXPECT_EQ(Stored("SELECT ID_Podrazdeleniya FROM Vydacha_Kopiy WHERE ID_GOST = ? AND Nomer_Ekzemplyara = 1", {first}), 5);
  EXPECT_EQ(Cell(w->DBGrid3, 0, 0), "Архив");
}

// Leaving the amendment stores the text without its outer spaces and beeps once. The count is
// still 1 after the copy's save, so that one is silent, and +12 is stored as the number 12.
TEST_F(KartotekaListsTest, AnAmendmentIsSavedTrimmedAndACopyAsTyped) {
  Focus(w->DBGrid2);
  w->DBGrid2->SetSelectedIndex(2);
  TypeText("  исправлено ");
  Focus(w->DBGrid3);
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_EQ(Stored("SELECT count(*) FROM Izmeneniya WHERE Opisanie_Izmeneniya = 'исправлено'"), 1);
  w->DBGrid3->SetSelectedIndex(2);
  TypeText("+12");
  Focus(w->DBEdit_Opisanie);
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_EQ(Stored("SELECT count(*) FROM Vydacha_Kopiy WHERE Nomer_Ekzemplyara = 12 AND ID_Podrazdeleniya = 7"), 1);
}

TEST_F(KartotekaListsTest, ALetterInACopyNumberBeepsAndChangesNothing) {
  Focus(w->DBGrid3);
  w->DBGrid3->SetSelectedIndex(2);
  TypeText("x");
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_EQ(w->ADOTable3->State(), dsBrowse);
  // The digit opens the editor and replaces the old 1, and the x after it is refused. Each refused
  // letter beeps once, two in all.
  TypeText("2x");
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 2);
  auto* cell = qobject_cast<QLineEdit*>(w->DBGrid3->InplaceEditor());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(), "2");
}

TEST_F(KartotekaListsTest, ADepartmentAddedElsewhereShowsOnlyInAWindowOpenedLater) {
  db->Exec("INSERT INTO Podrazdeleniya (ID_Podrazdeleniya, Name_Podrazdeleniya) VALUES (8, 'Лаборатория')");
  TKartoteka* older = w;
  TKartoteka* newer = OpenWindow();
  const auto offered = [](TKartoteka* window) {
    // Each window is activated before it is asked, since the focus only goes to widgets of the
    // active window.
    window->activateWindow();
    Focus(window->DBGrid3);
    window->DBGrid3->SetEditorMode(true);
    auto* box = qobject_cast<QComboBox*>(window->DBGrid3->InplaceEditor());
    return box ? box->findText("Лаборатория") >= 0 : false;
  };
  EXPECT_TRUE(offered(newer));
  EXPECT_FALSE(offered(older));
}

// Closing must save three pending changes at once, the last of them still only in the cell's
// editor and not yet in the data set.
TEST_F(KartotekaListsTest, ClosingWithAPendingCardAmendmentAndCopySavesAllThree) {
  // The first two edits go straight to the data sets, without the focus in their editors. Moving
  // to DBGrid3 therefore does not save them, which the two state checks before Close confirm.
  w->ADOTable1->Edit();
  w->ADOTable1->FieldByName("Papka_GOST")->SetAsString("31");
  w->ADOTable2->Edit();
  w->ADOTable2->FieldByName("Opisanie_Izmeneniya")->SetAsString("закрытие");
  Focus(w->DBGrid3);
  w->DBGrid3->SetSelectedIndex(2);
  TypeText("6");  // still in the cell's editor
  EXPECT_EQ(w->ADOTable1->State(), dsEdit);
  EXPECT_EQ(w->ADOTable2->State(), dsEdit);
  w->Close();
  // The window goes away only after Close has returned, so the test waits for the form list to
  // empty before it reads the tables.
  EXPECT_TRUE(QTest::qWaitFor([] { return TForm::Forms().empty(); }));
  EXPECT_EQ(db->Exec("SELECT Papka_GOST FROM GOST WHERE ID_GOST = ?", {first}).toString(), "31");
  EXPECT_EQ(Stored("SELECT count(*) FROM Izmeneniya WHERE Opisanie_Izmeneniya = 'закрытие'"), 1);
  EXPECT_EQ(Stored("SELECT count(*) FROM Vydacha_Kopiy WHERE Nomer_Ekzemplyara = 6 AND ID_Podrazdeleniya = 7"), 1);
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
}
