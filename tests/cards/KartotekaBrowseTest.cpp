/*
 * Exercises the card list by typing, key presses and title clicks, then reads the result from the
 * data sets, the grid models, the status text and the recorder. Most tests share a fixture that
 * adds five cards and opens the window over them, and the expected counts and record numbers rest
 * on that five. Parameterised classes built on it cover the filter, leaving a grid and entering
 * the menu bar. Tests that need other data add it and open a new window, since an open one has
 * already read its cards.
 */
#include "KartotekaFixture.h"
#include "Typing.h"

#include <QHeaderView>
#include <QMenuBar>

// Browsing the card list: the filter box, the title click, the keys of the list, the lists
// of the current card.

class KartotekaBrowseTest : public KartotekaTest {
 protected:
  TKartoteka* w = nullptr;
  void SetUp() override {
    KartotekaTest::SetUp();
    for (const char* n : {"ГОСТ 12.1.004-91", "ГОСТ 2.105-95", "O'Neil 1", "гост р 7.0.5", "ISO 9001"}) AddCard(n);
    w = OpenWindow();
    ASSERT_NE(w, nullptr);
  }
  // Reads the designations by display row, so the current card does not move while the list is
  // collected.
  QStringList Names() {
    QStringList names;
    for (int row = 0; row < w->ADOTable1->DisplayRowCount(); ++row)
      names << w->ADOTable1->DisplayValue(row, w->ADOTable1->FieldByName("Name_GOST")).toString();
    return names;
  }
};

// The expected designations are given in list order, since the whole list is compared and not just
// its members.
struct TypedFilter {
  const char* typed;
  QStringList shown;
};

void PrintTo(const TypedFilter& c, std::ostream* os) { *os << c.typed; }

class KartotekaFilterTest : public KartotekaBrowseTest, public ::testing::WithParamInterface<TypedFilter> {};

TEST_P(KartotekaFilterTest, TypingShowsTheMatchingDesignationsWithTheFirstCurrent) {
  // Starts from the last card, so that finding the first one current afterwards is the filter's
  // doing.
  w->ADOTable1->Last();
  Focus(w->Edit1);
  TypeText(QString::fromUtf8(GetParam().typed));
  EXPECT_EQ(Names(), GetParam().shown);
  // An empty result has no current record, which the status text shows as -1.
  EXPECT_EQ(StatusText(), GetParam().shown.isEmpty() ? "Номер записи: -1" : "Номер записи: 1");
  EXPECT_EQ(Count(w), "5");  // filtering never writes the count
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
}

// The cases cover a match in the middle of a designation, an apostrophe, which would end an SQL
// string if it were not escaped, Cyrillic typed in the other letter case, and text that matches
// nothing.
INSTANTIATE_TEST_SUITE_P(Cases, KartotekaFilterTest,
                         ::testing::Values(TypedFilter{"12.1", {"ГОСТ 12.1.004-91"}}, TypedFilter{"O'N", {"O'Neil 1"}},
                                           TypedFilter{"гост", {"ГОСТ 2.105-95", "ГОСТ 12.1.004-91", "гост р 7.0.5"}},
                                           TypedFilter{"ГОСТ Р", {"гост р 7.0.5"}}, TypedFilter{"9001x", {}}));

TEST_F(KartotekaBrowseTest, EscAndDeletingTheLastCharacterShowAllWithTheFirstCurrent) {
  Focus(w->Edit1);
  TypeText("7");
  // Of the five designations only "гост р 7.0.5" contains a 7.
  EXPECT_EQ(w->ADOTable1->RecordCount(), 1);
  PressKey(Qt::Key_Backspace);
  EXPECT_EQ(w->ADOTable1->RecordCount(), 5);
  EXPECT_EQ(StatusText(), "Номер записи: 1");
  TypeText("ISO");
  w->ADOTable1->Last();
  // Drops what was recorded earlier, so the beeps counted below come from Esc alone.
  Recorder().Clear();
  PressKey(Qt::Key_Escape);
  EXPECT_EQ(w->Edit1->Text(), "");
  EXPECT_EQ(w->ADOTable1->RecordCount(), 5);
  EXPECT_EQ(w->ADOTable1->RecNo(), 1);
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  PressKey(Qt::Key_Escape);  // already empty: only the beep
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 2);
  EXPECT_EQ(w->ADOTable1->RecordCount(), 5);
}

TEST_F(KartotekaBrowseTest, TheSecondTitleClickReversesTheOrderKeepingTheCard) {
  // Moves off the first card, so that keeping the current card is distinguishable from jumping to
  // the top.
  w->ADOTable1->Next();
  const QString current = Current(w);
  const QStringList ascending = Names();
  const QString status = StatusText();
  QHeaderView* titles = w->DBGrid1->horizontalHeader();
  const auto clickTitle = [&] {
    // Clicks go to the header's viewport, which is what receives the mouse; the point lies 10
    // pixels inside the first title.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(0) + 10, titles->height() / 2));
  };
  // The list is already ascending, so the first click changes nothing visible. The second reverses
  // it and the third turns it back.
  clickTitle();
  EXPECT_EQ(Names(), ascending);
  clickTitle();
  QStringList descending = ascending;
  std::reverse(descending.begin(), descending.end());
  EXPECT_EQ(Names(), descending);
  EXPECT_EQ(Current(w), current);
  // In the reversed list the second card of five stands fourth, yet the status text is expected to
  // stay as it was.
  EXPECT_EQ(StatusText(), status);
  clickTitle();
  EXPECT_EQ(Names(), ascending);
}

TEST_F(KartotekaBrowseTest, KeysOnTheLastCardAppendNothing) {
  Focus(w->DBGrid1);
  w->ADOTable1->Last();
  // Keys that move on from a cell or row, and so might start a new record at the end of the list.
  // An append would show as a state other than dsBrowse or as a sixth row.
  const std::pair<int, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Down, Qt::NoModifier},
                                                        {Qt::Key_Tab, Qt::NoModifier},
                                                        {Qt::Key_Backtab, Qt::ShiftModifier},
                                                        {Qt::Key_Down, Qt::ControlModifier}};
  for (const auto& [key, modifiers] : keys) {
    PressKey(key, modifiers);
    EXPECT_EQ(w->ADOTable1->State(), dsBrowse) << key;
    EXPECT_EQ(w->ADOTable1->RecNo(), 5) << key;
    EXPECT_EQ(w->ADOTable1->DisplayRowCount(), 5) << key;
  }
  // The counter-check: Down does move the current card when there is a next one, so the stillness
  // above is not a dead keyboard.
  w->ADOTable1->First();
  PressKey(Qt::Key_Down);
  EXPECT_EQ(w->ADOTable1->RecNo(), 2);
  EXPECT_EQ(db->Exec("SELECT count(*) FROM GOST").toInt(), 5);
}

TEST_F(KartotekaBrowseTest, EnterInTheListMovesToTheTitleEditor) {
  Focus(w->DBGrid1);
  PressKey(Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->DBEdit_Opisanie->hasFocus(); }));
}

TEST_F(KartotekaBrowseTest, ADesignationTypedWithATrailingBlankIsSavedTrimmedOnLeavingTheList) {
  Focus(w->DBGrid1);
  TypeText("ISO 14001 ");
  // Moving the focus out of the list is what saves the typed designation; nothing else in the test
  // asks for a save.
  Focus(w->DBEdit_Opisanie);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->ADOTable1->State() == dsBrowse; }));
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_EQ(db->Exec("SELECT count(*) FROM GOST WHERE Name_GOST='ISO 14001'").toInt(), 1);
  // The pattern matches any designation that still ends in a blank.
  EXPECT_EQ(db->Exec("SELECT count(*) FROM GOST WHERE Name_GOST LIKE '% '").toInt(), 0);
}

TEST_F(KartotekaBrowseTest, TheListsFollowTheCurrentCard) {
  const qlonglong first = w->ADOTable1->FieldByName("ID_GOST")->Value().toLongLong();
  // Amendment 2 is inserted before amendment 1, so finding "первое" in row 0 below shows that the
  // list is ordered and not merely in insertion order.
  db->Exec("INSERT INTO Izmeneniya (ID_GOST, Nomer_Izmeneniya, Opisanie_Izmeneniya) VALUES (?, 2, 'второе'), (?, 1, 'первое')",
           {first, first});
  db->Exec("INSERT INTO Podrazdeleniya (ID_Podrazdeleniya, Name_Podrazdeleniya) VALUES (3, 'Бюро стандартизации')");
  db->Exec("INSERT INTO Vydacha_Kopiy (ID_GOST, ID_Podrazdeleniya, Nomer_Ekzemplyara) VALUES (?, 3, 1)", {first});
  // The window opened by SetUp read its lists before these rows existed. It is destroyed and w is
  // pointed at a new one; the old pointer must not be used after this.
  TForm::DestroyAll();
  w = OpenWindow();
  const auto cell = [](TDataSet* ds, int row, const char* field) { return ds->DisplayValue(row, ds->FieldByName(field)).toString(); };
  EXPECT_EQ(w->ADOTable2->RecordCount(), 2);
  EXPECT_EQ(cell(w->ADOTable2, 0, "Opisanie_Izmeneniya"), "первое");
  // The copy stores only department key 3; the field shows the name found for it.
  EXPECT_EQ(cell(w->ADOTable3, 0, "Podrazdelenie"), "Бюро стандартизации");
  w->ADOTable1->Next();
  // The second card has neither amendments nor copies, so both lists have to empty, the grid's
  // model included. Going back has to fill them again.
  EXPECT_EQ(w->ADOTable2->RecordCount(), 0);
  EXPECT_EQ(w->ADOTable3->RecordCount(), 0);
  EXPECT_EQ(w->DBGrid2->model()->rowCount(), 0);
  w->ADOTable1->Prior();
  EXPECT_EQ(w->DBGrid2->model()->rowCount(), 2);
}

// Designations are read number by number: ГОСТ 2 before ГОСТ 12, 95 before 2019.
class KartotekaNumericOrderTest : public KartotekaTest {};

TEST_F(KartotekaNumericOrderTest, TheListAndTheFiltersOrderCompareDigitRunsByValue) {
  for (const char* n : {"ГОСТ 12.1", "ГОСТ 2.105-2019", "ГОСТ 1.5", "ГОСТ 2.105-95", "ГОСТ 2.001", "ГОСТ 2.34"}) AddCard(n);
  TKartoteka* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  // Reads the grid's model rather than the data set, so the order checked is the one on the
  // screen.
  const auto shown = [w] {
    QStringList names;
    const QAbstractItemModel* model = w->DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row) names << model->index(row, 0).data().toString();
    return names;
  };
  // Digit runs compare as numbers: 001 is 1, so 2.001 comes before 2.34 and 2.34 before 2.105,
  // while 95 comes before 2019. Compared as text, 12.1 would come before 2.001.
  const QStringList ascending = {"ГОСТ 1.5", "ГОСТ 2.001", "ГОСТ 2.34", "ГОСТ 2.105-95", "ГОСТ 2.105-2019", "ГОСТ 12.1"};
  EXPECT_EQ(shown(), ascending);
  QHeaderView* titles = w->DBGrid1->horizontalHeader();
  // Two clicks, because the first leaves the ascending order as it is.
  for (int click = 0; click < 2; ++click)
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(0) + 10, titles->height() / 2));
  QStringList descending = ascending;
  std::reverse(descending.begin(), descending.end());
  EXPECT_EQ(shown(), descending);
  // The filter uses the same comparison: 95 is below 100, so ГОСТ 2.105-95 stays, while 2.105-2019
  // and 12.1 drop out. As text, 95 would sort after 100 and be lost. The descending order survives
  // filtering.
  w->ADOTable1->SetFilter(QStringLiteral("Name_GOST < 'ГОСТ 2.105-100'"));
  w->ADOTable1->SetFiltered(true);
  EXPECT_EQ(shown(), QStringList({"ГОСТ 2.105-95", "ГОСТ 2.34", "ГОСТ 2.001", "ГОСТ 1.5"}));
}

// Tab stays inside a grid; Ctrl+Tab and Ctrl+Shift+Tab leave it along the window's tab order,
// from the grid or from its open cell editor.
struct LeaveGridCase {
  const char* grid;
  bool editorOpen;
  bool back;
  // Object name of the control expected to have the focus afterwards.
  const char* reached;
};

void PrintTo(const LeaveGridCase& c, std::ostream* os) { *os << c.grid << (c.editorOpen ? " editing" : "") << (c.back ? " back" : ""); }

class KartotekaLeaveGridTest : public KartotekaBrowseTest, public ::testing::WithParamInterface<LeaveGridCase> {};

TEST_P(KartotekaLeaveGridTest, CtrlTabLeavesForTheNextOrPreviousControl) {
  auto* grid = w->findChild<TDBGrid*>(QString::fromLatin1(GetParam().grid));
  ASSERT_NE(grid, nullptr);
  Focus(grid);
  if (GetParam().editorOpen) {
    // F2 opens the cell editor without changing its text, so leaving it must not leave a pending
    // edit, as the dsBrowse check below confirms.
    PressKey(Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
  }
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, so going back changes the key as well
  // as the modifiers.
  PressKey(GetParam().back ? Qt::Key_Backtab : Qt::Key_Tab,
           GetParam().back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Focused() == GetParam().reached; })) << Focused().toStdString();
  EXPECT_EQ(w->ADOTable1->State(), dsBrowse);
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
}

// The last case wraps round: the control after DBGrid3 is the filter box at the start of the tab
// order.
INSTANTIATE_TEST_SUITE_P(Grids, KartotekaLeaveGridTest,
                         ::testing::Values(LeaveGridCase{"DBGrid1", false, false, "DBEdit_Opisanie"},
                                           LeaveGridCase{"DBGrid1", false, true, "Edit1"},
                                           LeaveGridCase{"DBGrid1", true, false, "DBEdit_Opisanie"},
                                           LeaveGridCase{"DBGrid2", false, false, "DBGrid3"},
                                           LeaveGridCase{"DBGrid2", false, true, "DBEdit_Srok_Deystviya"},
                                           LeaveGridCase{"DBGrid3", false, true, "DBGrid2"},
                                           LeaveGridCase{"DBGrid3", false, false, "Edit1"}));

// F10, or Alt alone, moves from any control into the main menu bar; the arrows walk it.
class KartotekaMenuKeysTest : public KartotekaBrowseTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(KartotekaMenuKeysTest, TheKeyEntersTheMenuBarAndTheArrowsWalkIt) {
  Focus(w->DBEdit_Opisanie);
  QMenuBar* bar = main->menuBar();
  const QList<QAction*> menus = bar->actions();
  ASSERT_GE(menus.size(), 2);
  // Alt alone means a press and a release with no other key between them, so the two events are
  // sent separately.
  if (GetParam() == Qt::Key_Alt) {
    QTest::keyPress(w->DBEdit_Opisanie, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(w->DBEdit_Opisanie, Qt::Key_Alt);
  } else {
    PressKey(GetParam());
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->activeAction() == menus[0]; }));
  // The keys go to the open menu, or to the bar while no menu is open.
  const auto keyTarget = [] {
    // Looked up anew for each key, since opening or closing a menu changes which widget takes the
    // keys.
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup : QApplication::focusWidget();
  };
  QTest::keyClick(keyTarget(), Qt::Key_Right);
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->activeAction() == menus[1]; }));
  QTest::keyClick(keyTarget(), Qt::Key_Escape);
  EXPECT_EQ(w->DBEdit_Opisanie->text(), "Наименование");  // the key typed nothing
}

INSTANTIATE_TEST_SUITE_P(Keys, KartotekaMenuKeysTest, ::testing::Values(Qt::Key_F10, Qt::Key_Alt));

TEST_F(KartotekaBrowseTest, ADesignationLongerThanItsCellShowsWholeInTheTooltip) {
  AddCard("ГОСТ Р ИСО/МЭК 27001-2021 дополненный");
  // A second window is opened because the first read its list before the long designation was
  // added.
  TKartoteka* fresh = OpenWindow();
  const QAbstractItemModel* model = fresh->DBGrid1->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    const QString shown = model->index(row, 0).data().toString();
    const QString tip = model->index(row, 0).data(Qt::ToolTipRole).toString();
    // The tooltip repeats the designation only where the cell cuts it off; a shorter one has an
    // empty tooltip.
    if (shown.startsWith("ГОСТ Р ИСО")) EXPECT_EQ(tip, shown);
    else EXPECT_EQ(tip, "") << shown.toStdString();  // it fits its cell
  }
}

// No column of the card index clips its title, a date or a number: "18.06.2019", "№ Изм",
// "Экзем" and every digit of a number field show whole, and the card's two lists still show
// every column without scrolling sideways.
TEST_F(KartotekaBrowseTest, EveryColumnShowsItsWholeTitleAndWholeDates) {
  const QString date = QStringLiteral("18.06.2019");
  for (TDBGrid* grid : {w->DBGrid1, w->DBGrid2, w->DBGrid3}) {
    const QHeaderView* titles = grid->horizontalHeader();
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
      const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
      // The width must exceed the text by more than 4 pixels, so a title that only just fits
      // fails. Titles are measured in the header's font, cell values below in the grid's.
      EXPECT_GT(titles->sectionSize(c), titles->fontMetrics().horizontalAdvance(title) + 4)
          << grid->objectName().toStdString() << " " << title.toStdString();
      // A column may have no field, in which case only its title is checked.
      const TField* field = grid->Columns()->Items(c)->Field();
      if (field && field->DataType() == TFieldType::ftDateTime) {
        EXPECT_GT(titles->sectionSize(c), grid->fontMetrics().horizontalAdvance(date) + 4) << title.toStdString();
      }
      if (field && field->DataType() == TFieldType::ftInteger) {
        // Stands in for the widest number the field shows: a display width of 5 is measured as
        // 99999.
        const QString digits(field->DisplayWidth(), QLatin1Char('9'));
        EXPECT_GT(titles->sectionSize(c), grid->fontMetrics().horizontalAdvance(digits) + 4) << title.toStdString();
      }
    }
  }
  // The right edge of the last column is its position plus its width. While that stays within the
  // viewport, no sideways scrolling is needed. The card list itself is not held to this.
  for (TDBGrid* grid : {w->DBGrid2, w->DBGrid3}) {
    const QHeaderView* titles = grid->horizontalHeader();
    EXPECT_LE(titles->sectionPosition(titles->count() - 1) + titles->sectionSize(titles->count() - 1),
              grid->viewport()->width())
        << grid->objectName().toStdString() << ": the last column lies in the grid";
  }
}
