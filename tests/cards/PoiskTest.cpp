/*
 * Drives the search window with simulated key presses and mouse clicks and checks what reaches its
 * own table and the card index window. The shared fixture stores six cards and opens one card
 * index window; a test presses the button of such a window, picks up the new search window through
 * the global Poisk and works in it. Taking a result is tried by Enter, Ok and a double-click.
 * Closing shows in two stages: the form leaves the list of open forms at once, while Poisk becomes
 * null later, after events have run, so tests wait for that.
 */
#include "BitBtn.h"
#include "Child_Poisk.h"
#include "KartotekaFixture.h"
#include "Typing.h"

#include <QAccessible>
#include <QHeaderView>
#include <QMdiSubWindow>

// The search window: opened by the card index window's button, filtering by title, and
// handing the chosen designation to a card index window.

namespace {

// Holds six cards whose titles are chosen for the filter: mixed case, an apostrophe, a double
// blank, a missing title and a missing designation. Changing a card here changes the expected
// lists and counts throughout the tests below.
class PoiskTest : public KartotekaTest {
 protected:
  TKartoteka* cards = nullptr;

  void SetUp() override {
    KartotekaTest::SetUp();
    AddCard("ГОСТ 1", "Болты с шестигранной головкой");
    AddCard("ГОСТ 2", "БОЛТЫ откидные");
    AddCard("ГОСТ 21", "Гайки it's");
    AddCard("ГОСТ 3", "Шайбы  пружинные");
    // A card without a title is listed while the box is empty, but no typed fragment may match it.
    db->Exec("INSERT INTO GOST (Name_GOST, Opisanie_GOST) VALUES ('ГОСТ 4', NULL)");
    // A card without a designation can be found by its title, yet it has nothing to hand over; the
    // conversion error tests depend on it.
    db->Exec("INSERT INTO GOST (Name_GOST, Opisanie_GOST) VALUES (NULL, 'Заклёпки без обозначения')");
    cards = OpenWindow();
    ASSERT_NE(cards, nullptr);
  }

  // Opens a search window with the button of the card index window `from`.
  TPoisk* OpenSearch(TKartoteka* from) {
    // The press is handled before mouseClick returns, so Poisk can be read on the next line. It
    // names the window opened last, which is why the pointer is copied before another press
    // replaces it.
    QTest::mouseClick(from->Poisk_Dokumenta, Qt::LeftButton);
    TPoisk* search = Poisk;
    EXPECT_NE(search, nullptr);
    QApplication::processEvents();
    return search;
  }
  TPoisk* OpenSearch() { return OpenSearch(cards); }

  // Collects the designations in display order, whichever record is current. A NULL designation
  // comes out as an empty string, so it still counts as a row.
  static QStringList Shown(TPoisk* s) {
    QStringList names;
    TDataSet* table = s->ADOTable1;
    for (int row = 0; row < table->DisplayRowCount(); ++row)
      names << table->DisplayValue(row, table->FieldByName("Name_GOST")).toString();
    return names;
  }
  // Compares the pointer with those in the list and never follows it, so it may be asked about a
  // form that has already been closed.
  static bool IsOpen(TForm* form) {
    const auto& forms = TForm::Forms();
    return std::find(forms.begin(), forms.end(), form) != forms.end();
  }
  // The point is in coordinates of the grid's viewport, so the clicks below must be sent to
  // viewport() and not to the grid itself.
  static QPoint RowCenter(TDBGrid* grid, int row) { return grid->visualRect(grid->model()->index(row, 0)).center(); }
  static void ClickOk(TPoisk* s) { QTest::mouseClick(s->Ok, Qt::LeftButton); }
};

// The unfiltered list, in the order SetUp inserts the cards. The empty string at the end is the
// card without a designation.
const QStringList kAll = {"ГОСТ 1", "ГОСТ 2", "ГОСТ 21", "ГОСТ 3", "ГОСТ 4", ""};

TEST_F(PoiskTest, TheButtonOpensOneMoreWindowEachPressWithEveryCardAndTheFirstCurrent) {
  TPoisk* first = OpenSearch();
  EXPECT_EQ(first->Caption(), "Поиск документов по наименованию");
  EXPECT_EQ(first->Top(), 21);
  EXPECT_EQ(first->Left(), 21);
  EXPECT_EQ(first->size(), QSize(959, 429));
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->Edit1->Text(), "");
  EXPECT_EQ(Shown(first), kAll);
  EXPECT_EQ(first->ADOTable1->RecNo(), 1);
  EXPECT_TRUE(first->Ok->isDefault());
  EXPECT_EQ(first->Ok->Kind(), bkOK);
  EXPECT_EQ(first->DBGrid1->Columns()->Count(), 2);
  EXPECT_EQ(first->DBGrid1->horizontalHeader()->sectionSize(1), 785);
  // A text box and a button need a name that assistive technology can read out; the object name is
  // printed to tell which control lacks one.
  for (QWidget* control : std::initializer_list<QWidget*>{first->Edit1, first->Ok})
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty())
        << control->objectName().toStdString();

  // A second press must not reuse or replace the first window: both stay open, at the same top
  // position, and Poisk moves on to the newer one.
  TPoisk* second = OpenSearch();
  EXPECT_NE(second, first);
  EXPECT_EQ(Poisk, second);
  EXPECT_TRUE(IsOpen(first));
  EXPECT_EQ(second->Top(), 21);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PoiskTest, TabLeadsFromTheBoxToTheListWhichChangesNoCard) {
  TPoisk* s = OpenSearch();
  Focus(s->Edit1);
  PressKey(Qt::Key_Tab);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s->DBGrid1->hasFocus(); }));
  // A letter, F2, Insert and Ctrl+Delete are the keys that could start an edit, add a row or
  // delete one in an editable grid. The checks below look for each effect: editor, dataset state,
  // rows shown, rows stored and the delete question.
  TypeText("X");
  PressKey(Qt::Key_F2);
  PressKey(Qt::Key_Insert);
  PressKey(Qt::Key_Delete, Qt::ControlModifier);
  // From the first of six rows five presses reach the last, and the sixth tries to go beyond it. A
  // row appended there would show up as a seventh entry.
  for (int row = 0; row < 6; ++row) PressKey(Qt::Key_Down);  // down past the last row
  EXPECT_FALSE(s->DBGrid1->EditorMode());
  EXPECT_EQ(s->ADOTable1->State(), dsBrowse);
  EXPECT_EQ(Shown(s), kAll);
  EXPECT_EQ(db->Exec("SELECT count(*) FROM GOST").toInt(), 6);
  EXPECT_EQ(Recorder().Count(TAsked::ConfirmDelete), 0);
}

struct TitleFragment {
  const char* typed;
  // Designations expected in display order. A list holding one empty string means one matching
  // card without a designation, while an empty list means no match at all.
  QStringList shown;
};

// Prints the fragment itself in failure messages, where GoogleTest would otherwise dump the
// struct's bytes.
void PrintTo(const TitleFragment& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class PoiskFilterTest : public PoiskTest, public ::testing::WithParamInterface<TitleFragment> {};

TEST_P(PoiskFilterTest, TypingShowsTheMatchingTitlesWithTheFirstCurrentAndDeletingShowsAll) {
  TPoisk* s = OpenSearch();
  // Starts from the last record, so that RecNo 1 after typing proves that filtering moved to the
  // first match.
  s->ADOTable1->Last();
  Focus(s->Edit1);
  const QString typed = QString::fromUtf8(GetParam().typed);
  TypeText(typed);
  EXPECT_EQ(Shown(s), GetParam().shown);
  // With no rows there is no current record, and RecNo is then -1.
  EXPECT_EQ(s->ADOTable1->RecNo(), GetParam().shown.isEmpty() ? -1 : 1);
  // Counts characters of the QString and not UTF-8 bytes: "болты" takes five Backspace presses
  // although it is ten bytes long.
  for (int i = 0; i < typed.size(); ++i) PressKey(Qt::Key_Backspace);
  EXPECT_EQ(s->Edit1->Text(), "");
  EXPECT_EQ(Shown(s), kAll);
  EXPECT_EQ(s->ADOTable1->RecNo(), 1);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(cards->ADOTable1->RecordCount(), 6);  // the card index window is untouched
}

// Letter case is ignored both ways, and an apostrophe must not break the filter expression. Blanks
// count as typed: two match the double blank of ГОСТ 3 alone, while one matches each title
// containing a blank and so leaves out ГОСТ 4, whose title is NULL.
INSTANTIATE_TEST_SUITE_P(
    Cases, PoiskFilterTest,
    ::testing::Values(TitleFragment{"болты", {"ГОСТ 1", "ГОСТ 2"}}, TitleFragment{"БОЛТЫ", {"ГОСТ 1", "ГОСТ 2"}},
                      TitleFragment{"ОткиД", {"ГОСТ 2"}}, TitleFragment{"заклёп", {""}},
                      TitleFragment{"it's", {"ГОСТ 21"}}, TitleFragment{"'", {"ГОСТ 21"}},
                      TitleFragment{"  ", {"ГОСТ 3"}}, TitleFragment{" ", {"ГОСТ 1", "ГОСТ 2", "ГОСТ 21", "ГОСТ 3", ""}},
                      TitleFragment{"гвозди", {}}));

class PoiskEscTest : public PoiskTest, public ::testing::WithParamInterface<Qt::KeyboardModifiers> {};

TEST_P(PoiskEscTest, EscBeepsAndEmptiesTheBoxAlsoWhenItIsEmpty) {
  TPoisk* s = OpenSearch();
  Focus(s->Edit1);
  TypeText("болт");
  // Leaves the first match, so that RecNo 1 after Esc shows the list was really filtered anew. The
  // recorder is cleared next, to count beeps from Esc alone.
  s->ADOTable1->Last();
  Recorder().Clear();
  PressKey(Qt::Key_Escape, GetParam());
  EXPECT_EQ(s->Edit1->Text(), "");
  EXPECT_EQ(Shown(s), kAll);
  EXPECT_EQ(s->ADOTable1->RecNo(), 1);
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  // Moves to record 2 before the second Esc. The box is already empty, so the key beeps again but
  // must not filter again, which would bring back record 1.
  s->ADOTable1->Next();
  PressKey(Qt::Key_Escape, GetParam());
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 2);
  // Two events in all, both beeps: Esc raised no error and asked no question.
  EXPECT_EQ(Recorder().events.size(), 2u);
  EXPECT_EQ(s->ADOTable1->RecNo(), 2);  // an empty box stays as it was
  EXPECT_TRUE(IsOpen(s));
}

// Esc must act alike with no modifier and with Shift, Ctrl or Alt held.
INSTANTIATE_TEST_SUITE_P(Modifiers, PoiskEscTest,
                         ::testing::Values(Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier));

// The three ways of taking a result, each on the second of two matching cards.
enum class Take { EnterInTheBox, ClickOk, DoubleClickRow };

void PrintTo(Take t, std::ostream* os) {
  *os << (t == Take::EnterInTheBox ? "Enter" : t == Take::ClickOk ? "Ok" : "double-click");
}

class PoiskTakeTest : public PoiskTest, public ::testing::WithParamInterface<Take> {};

TEST_P(PoiskTakeTest, HandsTheChosenDesignationToTheCardIndexAndCloses) {
  // Puts the card index on its last card, so that ending on ГОСТ 2 can come from the handed over
  // designation alone.
  cards->ADOTable1->Last();
  TPoisk* s = OpenSearch();
  Focus(s->Edit1);
  TypeText("болты");
  ASSERT_EQ(Shown(s), QStringList({"ГОСТ 1", "ГОСТ 2"}));
  switch (GetParam()) {
    case Take::EnterInTheBox:
      // Moves to the second match and returns to the box: Enter there must take the current
      // record, not the first match.
      s->ADOTable1->Next();
      Focus(s->Edit1);
      PressKey(Qt::Key_Return);
      break;
    case Take::ClickOk:
      QTest::mouseClick(s->DBGrid1->viewport(), Qt::LeftButton, {}, RowCenter(s->DBGrid1, 1));
      ASSERT_EQ(s->ADOTable1->RecNo(), 2);
      ClickOk(s);
      break;
    case Take::DoubleClickRow:
      // The first match is still current here, so the ГОСТ 2 expected below must come from the row
      // that was clicked.
      ASSERT_EQ(s->ADOTable1->RecNo(), 1);
      QTest::mouseClick(s->DBGrid1->viewport(), Qt::LeftButton, {}, RowCenter(s->DBGrid1, 1));
      QTest::mouseDClick(s->DBGrid1->viewport(), Qt::LeftButton, {}, RowCenter(s->DBGrid1, 1));
      break;
  }
  EXPECT_EQ(cards->Edit1->Text(), "ГОСТ 2");
  EXPECT_TRUE(cards->ADOTable1->Filtered());
  EXPECT_EQ(cards->ADOTable1->RecordCount(), 2);  // "ГОСТ 2" and "ГОСТ 21"
  EXPECT_EQ(Current(cards), "ГОСТ 2");
  EXPECT_EQ(StatusText(), "Номер записи: 1");
  EXPECT_FALSE(IsOpen(s));
  // Deletion comes later than closing, so this waits for Poisk to become null instead of reading
  // it once.
  EXPECT_TRUE(QTest::qWaitFor([] { return Poisk == nullptr; }));  // freed
  EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, PoiskTakeTest, ::testing::Values(Take::EnterInTheBox, Take::ClickOk, Take::DoubleClickRow));

TEST_F(PoiskTest, ShiftOrCtrlEnterInTheBoxTakesNothing) {
  TPoisk* s = OpenSearch();
  Focus(s->Edit1);
  // Enter counts as taking a result without these modifiers; with either, the window stays and the
  // card index box remains empty.
  for (Qt::KeyboardModifiers m : {Qt::ShiftModifier, Qt::ControlModifier}) PressKey(Qt::Key_Return, m);
  EXPECT_TRUE(IsOpen(s));
  EXPECT_EQ(cards->Edit1->Text(), "");
}

// A fragment that leaves no designation to take, either because no card matches or because the
// matching card has NULL there.
struct NoDesignation {
  const char* name;
  const char* typed;
};

void PrintTo(const NoDesignation& c, std::ostream* os) { *os << c.name; }

class PoiskNoDesignationTest : public PoiskTest, public ::testing::WithParamInterface<NoDesignation> {};

TEST_P(PoiskNoDesignationTest, ShowsTheConversionErrorAndKeepsTheWindowOpen) {
  // Gives the card index a state that a failed attempt could spoil: the filter leaves ГОСТ 2 and
  // ГОСТ 21, and the second is made current. The text and RecNo 2 are checked again at the end.
  Focus(cards->Edit1);
  TypeText("ГОСТ 2");
  cards->ADOTable1->Last();
  TPoisk* s = OpenSearch();
  Focus(s->Edit1);
  TypeText(QString::fromUtf8(GetParam().typed));
  for (bool viaOk : {false, true}) {
    // Cleared for each way, so Enter and Ok must each produce exactly one error of their own.
    Recorder().Clear();
    if (viaOk) ClickOk(s);
    else PressKey(Qt::Key_Return);
    EXPECT_EQ(Errors(), std::vector<QString>{"Could not convert variant of type (Null) into type (String)"});
    EXPECT_TRUE(IsOpen(s));
    EXPECT_TRUE(s->isVisible());
  }
  EXPECT_EQ(cards->Edit1->Text(), "ГОСТ 2");
  EXPECT_EQ(cards->ADOTable1->RecNo(), 2);
  QApplication::processEvents();
  EXPECT_EQ(Poisk, s);
}

INSTANTIATE_TEST_SUITE_P(Cases, PoiskNoDesignationTest,
                         ::testing::Values(NoDesignation{"NoMatch", "гвозди"}, NoDesignation{"EmptyDesignation", "заклёп"}));

TEST_F(PoiskTest, TheSameDesignationAsInTheBoxChangesNothingThereAndStillCloses) {
  Focus(cards->Edit1);
  TypeText("ГОСТ 2");
  // Leaves the first match on purpose: ГОСТ 21 stays current only if handing over the same text
  // does not filter again.
  cards->ADOTable1->Last();
  ASSERT_EQ(Current(cards), "ГОСТ 21");
  // A marker text: had the current card been announced again, the status bar would show a record
  // number instead.
  main->StatusBar1->Panel(0)->SetText("unchanged");
  TPoisk* s = OpenSearch();
  Focus(s->Edit1);
  TypeText("откид");
  PressKey(Qt::Key_Return);
  EXPECT_EQ(cards->Edit1->Text(), "ГОСТ 2");
  EXPECT_EQ(Current(cards), "ГОСТ 21");  // a new filter would have made ГОСТ 2 current
  EXPECT_EQ(StatusText(), "unchanged");
  EXPECT_FALSE(IsOpen(s));
}

TEST_F(PoiskTest, EnterInTheResultListTakesTheCurrentResultAsOkDoes) {
  TPoisk* s = OpenSearch();
  Focus(s->Edit1);
  TypeText("болты");
  // With the focus in the list, Down moves from ГОСТ 1 to ГОСТ 2 and Enter must take that row, as
  // it does from the box.
  Focus(s->DBGrid1);
  PressKey(Qt::Key_Down);
  ASSERT_EQ(s->ADOTable1->FieldByName("Name_GOST")->AsString(), "ГОСТ 2");
  PressKey(Qt::Key_Return);
  EXPECT_EQ(cards->Edit1->Text(), "ГОСТ 2");
  EXPECT_EQ(Current(cards), "ГОСТ 2");
  EXPECT_FALSE(IsOpen(s));
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
}

TEST_F(PoiskTest, OkInTheOlderOfTwoSearchWindowsClosesOnlyIt) {
  TPoisk* older = OpenSearch();
  TPoisk* newer = OpenSearch();
  // The two windows stand on different records, ГОСТ 2 in the older and ГОСТ 1 in the newer, so
  // the text handed over tells which window it came from.
  older->ADOTable1->Next();
  ClickOk(older);
  EXPECT_FALSE(IsOpen(older));
  EXPECT_TRUE(IsOpen(newer));
  EXPECT_TRUE(newer->isVisible());
  EXPECT_EQ(cards->Edit1->Text(), "ГОСТ 2");
  EXPECT_EQ(Poisk, newer);
  ClickOk(newer);
  EXPECT_EQ(cards->Edit1->Text(), "ГОСТ 1");
  EXPECT_FALSE(IsOpen(newer));
}

TEST_F(PoiskTest, WithTwoCardIndexWindowsTheResultGoesToTheNewer) {
  TKartoteka* newer = OpenWindow();
  // Opened with the older window's button, yet the result goes to the newer window: where the
  // search was opened from does not decide the target.
  TPoisk* s = OpenSearch(cards);
  ClickOk(s);
  EXPECT_EQ(newer->Edit1->Text(), "ГОСТ 1");
  EXPECT_EQ(newer->ADOTable1->RecordCount(), 1);
  EXPECT_EQ(cards->Edit1->Text(), "");
  EXPECT_FALSE(cards->ADOTable1->Filtered());
}

TEST_F(PoiskTest, WhenTheNamedCardIndexIsClosedTheResultGoesToTheNewestStillOpen) {
  // Three windows, so that falling back to the newest one still open (second) differs from falling
  // back to the first (cards).
  TKartoteka* second = OpenWindow();
  TKartoteka* third = OpenWindow();
  TPoisk* s = OpenSearch(third);
  third->Close();  // not yet deleted: the reference still names it for a moment
  ClickOk(s);
  EXPECT_EQ(second->Edit1->Text(), "ГОСТ 1");
  EXPECT_EQ(cards->Edit1->Text(), "");
  EXPECT_FALSE(IsOpen(s));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PoiskTest, WithNoCardIndexOpenTakingBeepsAndKeepsTheWindowUntilOneOpens) {
  TPoisk* s = OpenSearch();
  cards->Close();
  // Waits until the reference is really null, unlike the test above, where the closed window is
  // still named.
  ASSERT_TRUE(QTest::qWaitFor([] { return Kartoteka == nullptr; }));
  Recorder().Clear();
  Focus(s->Edit1);
  // Enter and the double-click must each beep once and do nothing more, hence two events in total.
  PressKey(Qt::Key_Return);
  QTest::mouseDClick(s->DBGrid1->viewport(), Qt::LeftButton, {}, RowCenter(s->DBGrid1, 0));
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 2);
  EXPECT_EQ(Recorder().events.size(), 2u);
  EXPECT_TRUE(IsOpen(s));

  // The search window kept its record, so Ok works as soon as there is a card index to receive it.
  TKartoteka* reopened = OpenWindow();
  ClickOk(s);
  EXPECT_EQ(reopened->Edit1->Text(), "ГОСТ 1");
  EXPECT_FALSE(IsOpen(s));
}

TEST_F(PoiskTest, ClosingTheSearchWindowFreesIt) {
  TPoisk* s = OpenSearch();
  // Closes through the frame of the MDI window instead of taking a result, so nothing may reach
  // the card index.
  s->SubWindow()->close();
  EXPECT_FALSE(IsOpen(s));
  EXPECT_TRUE(QTest::qWaitFor([] { return Poisk == nullptr; }));
  EXPECT_EQ(cards->Edit1->Text(), "");
}

}  // namespace
