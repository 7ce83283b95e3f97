/*
 * Drives the card index window with simulated clicks and keys and compares what it shows with what
 * the database holds. The main fixture stores three cards before it opens the window, so its tests
 * begin with them loaded and with an empty record of beeps, questions and errors. Edits are saved
 * by moving the focus away, and the dataset state tells an edit still pending (dsEdit, dsInsert)
 * from one finished (dsBrowse). Some tests add rows by direct SQL behind the open window, which
 * tells a reload from a mere update of the current row. The parameterized suites repeat one
 * scenario over locales, answers, lookup boxes or editors.
 */
#include "KartotekaFixture.h"
#include "Typing.h"

#include <QHeaderView>
#include <QLineEdit>
#include <functional>
#include <QLocale>

// Editing the cards: the navigator's Insert and Delete, the Enter cycle, the lookup boxes,
// saving when a control is left.

class KartotekaEditTest : public KartotekaTest {
 protected:
  TKartoteka* w = nullptr;
  void SetUp() override {
    KartotekaTest::SetUp();
    // The cards must be stored before OpenWindow, because a row added later is seen only after a
    // reload.
    for (const char* n : {"ГОСТ 12.1", "ГОСТ 2.105", "ISO 9001"}) AddCard(n);
    w = OpenWindow();
    ASSERT_NE(w, nullptr);
    // Drops whatever was recorded while opening, so a test can demand that no event at all was
    // recorded.
    Recorder().Clear();
  }
  void TearDown() override {
    // The default locale belongs to the whole process, so one set by an insert test would
    // otherwise carry over into the tests that follow.
    QLocale::setDefault(QLocale::c());
    KartotekaTest::TearDown();
  }
  // Reads straight from the database, not through the window, so a value typed but not yet saved
  // does not show here. The column goes in with arg() because SQL can bind values but not
  // identifiers; the name is bound. Callers take an invalid QVariant to mean that the column is
  // NULL.
  QVariant Stored(const char* column, const QString& name) const {
    return db->Exec(QStringLiteral("SELECT %1 FROM GOST WHERE Name_GOST = ?").arg(QString::fromLatin1(column)), {name});
  }
  int StoredCards() const { return db->Exec("SELECT count(*) FROM GOST").toInt(); }
  QString Field(const char* name) const { return w->ADOTable1->FieldByName(name)->DisplayText(); }
};

struct InsertCase {
  const char* filter;  // typed into the filter box first
  const char* locale;  // the program's locale meanwhile
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter;
// without it a failing case would be shown as raw bytes.
void PrintTo(const InsertCase& c, std::ostream* os) { *os << '"' << c.filter << "\" " << c.locale; }

class KartotekaInsertTest : public KartotekaEditTest, public ::testing::WithParamInterface<InsertCase> {};

// The template card must come out the same whatever was typed in the filter and whatever locale is
// set. The expected 5 is the three cards of SetUp, the one added by SQL and the template itself,
// so a skipped reload would give 4.
TEST_P(KartotekaInsertTest, InsertStoresTheTemplateReloadsCountsAndEmptiesTheFilter) {
  QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
  Focus(w->Edit1);
  TypeText(QString::fromUtf8(GetParam().filter));
  db->Exec("INSERT INTO GOST (Name_GOST) VALUES ('ГОСТ 12.9 чужой')");  // read by the reload only
  // Typing in the filter comes before this, so the single beep expected below belongs to the
  // Insert click alone.
  Recorder().Clear();
  Click(w->DBNavigator1, nbInsert);
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty()) << Recorder().Of(TAsked::Error).front().text.toStdString();
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_EQ(Count(w), "5");  // all cards, whatever the filter was
  EXPECT_EQ(w->Edit1->Text(), "");
  EXPECT_FALSE(w->ADOTable1->Filtered());
  EXPECT_EQ(w->ADOTable1->RecordCount(), 5);
  EXPECT_EQ(w->ADOTable1->State(), dsBrowse);
  // The template's name begins with "!", which sorts before the other names, so in ascending order
  // the new card is record 1.
  EXPECT_EQ(w->ADOTable1->RecNo(), 1);
  EXPECT_EQ(StatusText(), "Номер записи: 1");
  EXPECT_EQ(Focused(), "DBGrid1");
  EXPECT_EQ(Current(w), "!!! Новая запись !!!");
  EXPECT_EQ(w->DBEdit_Opisanie->text(), "!!! Отредактируйте это поле !!!");
  EXPECT_EQ(w->DBEdit_Klassifikator->text(), "Редактир.");
  EXPECT_EQ(w->DBEdit_Papka->text(), "Редак");
  EXPECT_EQ(w->DBLookup_Sostoyanie->currentText(), "Действует");
  EXPECT_EQ(w->DBEdit_Data->text(), "11.11.1111");
  // The template leaves ID_Koda_OKC without a value, so its box has no row chosen, while the state
  // box shows the text for key 1.
  EXPECT_EQ(w->DBLookup_KodOKC->currentIndex(), -1);
  const QString name = QStringLiteral("!!! Новая запись !!!");
  EXPECT_EQ(Stored("Vzamen_GOST", name).toString(), " ");
  EXPECT_EQ(Stored("ID_Sostoyanie_GOST", name).toInt(), 1);
  // Only the beginning is compared, so a time after the date does not matter.
  EXPECT_TRUE(Stored("Data_GOST", name).toString().startsWith("1111-11-11"));
  for (const char* none : {"ID_Koda_OKC", "Kod_OKP", "Srok_Deystviya"}) EXPECT_FALSE(Stored(none, name).isValid()) << none;
}

// The case "12" makes Insert start from a list that hides cards. In en_US dates are usually
// written with slashes and the month first, yet 11.11.1111 is expected there too.
INSTANTIATE_TEST_SUITE_P(Cases, KartotekaInsertTest,
                         ::testing::Values(InsertCase{"", "ru_RU"}, InsertCase{"12", "ru_RU"}, InsertCase{"", "en_US"},
                                           InsertCase{"", "de_CH"}));

TEST_F(KartotekaEditTest, InDescendingOrderTheNewCardIsCurrentAfterInsert) {
  QHeaderView* titles = w->DBGrid1->horizontalHeader();
  // A header view is a scroll area, so the clicks go to its viewport, 10 pixels inside the first
  // column. After the second click the list runs in descending order.
  for (int click = 0; click < 2; ++click)
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(0) + 10, titles->height() / 2));
  w->ADOTable1->First();
  ASSERT_EQ(Current(w), "ISO 9001");
  Click(w->DBNavigator1, nbInsert);
  EXPECT_EQ(Current(w), "!!! Новая запись !!!");
  // The name that comes first in ascending order comes last here, so among four cards the template
  // is number 4. A window that simply went to the first record after the insert would show ISO
  // 9001.
  EXPECT_EQ(w->ADOTable1->RecNo(), 4);
  EXPECT_EQ(StatusText(), "Номер записи: 4");
  EXPECT_EQ(w->DBEdit_Opisanie->text(), "!!! Отредактируйте это поле !!!");
}

// The count panel and the filtered list are separate numbers. "12" matches one card of three; once
// it is deleted the list is empty, but the panel shows 3 - 1 = 2 and the filter text stays.
TEST_F(KartotekaEditTest, DeleteUnderAFilterCountsAllCards) {
  Focus(w->Edit1);
  TypeText("12");
  ASSERT_EQ(w->ADOTable1->RecordCount(), 1);
  Recorder().confirmDeleteAnswers = {true};
  Click(w->DBNavigator1, nbDelete);
  EXPECT_EQ(Count(w), "2");
  EXPECT_EQ(w->Edit1->Text(), "12");
  EXPECT_EQ(w->ADOTable1->RecordCount(), 0);
}

// The template stores a single blank in Vzamen_GOST. The save caused by leaving another editor
// replaces it with an empty text, although the test never touches that field.
TEST_F(KartotekaEditTest, TheFirstSaveOfAnEditedTemplateCardEmptiesItsBlankNoteWithOneBeep) {
  Click(w->DBNavigator1, nbInsert);
  Retype(w->DBEdit_Opisanie, QStringLiteral("Система стандартов"));
  // Forgets the beep of the insert, so the one counted below is the beep of the save.
  Recorder().Clear();
  Focus(w->DBEdit_Klassifikator);
  EXPECT_EQ(w->ADOTable1->State(), dsBrowse);
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  const QString name = QStringLiteral("!!! Новая запись !!!");
  EXPECT_EQ(Stored("Vzamen_GOST", name), QVariant(QString()));
  EXPECT_EQ(Stored("Opisanie_GOST", name).toString(), "Система стандартов");
}

struct DeleteCase {
  bool answer;
  // Expected both in the count panel and in the table itself: 3 cards plus 1 added by SQL make 4,
  // less 1 if the answer is yes.
  int shownAfter;
};

class KartotekaDeleteTest : public KartotekaEditTest, public ::testing::WithParamInterface<DeleteCase> {};

// Declining must still beep, reload and return to the first record; only the card itself depends
// on the answer.
TEST_P(KartotekaDeleteTest, DeleteBeepsReloadsAndCountsOnEitherAnswer) {
  // Starts from the last card, so that record 1 afterwards shows a real move and not a position
  // that never changed.
  Click(w->DBNavigator1, nbLast);
  // Read before the click, since after it another card is current and the name could no longer be
  // taken from the window.
  const QString last = Current(w);
  db->Exec("INSERT INTO GOST (Name_GOST) VALUES ('ГОСТ 7.1')");  // read by the reload only
  Recorder().confirmDeleteAnswers = {GetParam().answer};
  Click(w->DBNavigator1, nbDelete);
  EXPECT_EQ(Recorder().Count(TAsked::ConfirmDelete), 1);
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_EQ(w->ADOTable1->RecNo(), 1);
  EXPECT_EQ(Current(w), "ГОСТ 2.105");
  EXPECT_EQ(StatusText(), "Номер записи: 1");
  EXPECT_EQ(Count(w), QString::number(GetParam().shownAfter));
  EXPECT_EQ(StoredCards(), GetParam().shownAfter);
  EXPECT_EQ(db->Exec("SELECT count(*) FROM GOST WHERE Name_GOST = ?", {last}).toInt(), GetParam().answer ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, KartotekaDeleteTest, ::testing::Values(DeleteCase{true, 3}, DeleteCase{false, 4}));

TEST_F(KartotekaEditTest, EnterWalksTheWholeCardAndBackToTheList) {
  Focus(w->DBGrid1);
  // The order in which Enter must visit the controls. The list comes next to last and the title is
  // repeated after it, which proves that Enter also leads out of the list again.
  const char* const cycle[] = {"DBEdit_Opisanie", "DBEdit_Klassifikator", "DBEdit_Papka",        "DBLookup_KodOKC",
                               "DBEdit_KodOKP",   "DBLookup_Sostoyanie",  "DBEdit_Vzamen",        "DBEdit_Data",
                               "DBEdit_Srok_Deystviya", "DBGrid1",         "DBEdit_Opisanie"};
  for (const char* next : cycle) {
    PressKey(Qt::Key_Return);
    // The focus may arrive only after further events, so the check polls while the event loop runs
    // instead of looking once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Focused() == next; })) << next << " expected, focus in " << Focused().toStdString();
  }
  // Walking through the editors without typing must not start an edit, change the card or cause a
  // beep or a question.
  EXPECT_EQ(w->ADOTable1->State(), dsBrowse);
  EXPECT_EQ(Current(w), "ГОСТ 2.105");
  EXPECT_TRUE(Recorder().events.empty());
}

// TypeText is used here without the Ctrl+A of Retype: the prompts are replaced only because
// arriving by Enter selects the whole text. Without that selection the typed letters would join
// the prompt.
TEST_F(KartotekaEditTest, TypingAfterInsertReplacesTheTemplatesPromptsReachedByEnter) {
  Click(w->DBNavigator1, nbInsert);
  PressKey(Qt::Key_Return);  // from the list to the title
  ASSERT_TRUE(QTest::qWaitFor([&] { return Focused() == "DBEdit_Opisanie"; }));
  TypeText(QStringLiteral("Болты"));
  EXPECT_EQ(w->DBEdit_Opisanie->text(), "Болты");
  PressKey(Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Focused() == "DBEdit_Klassifikator"; }));
  TypeText(QStringLiteral("Т1"));
  EXPECT_EQ(w->DBEdit_Klassifikator->text(), "Т1");
  // Leaves the second editor, which saves it; the stored values are read only after this.
  PressKey(Qt::Key_Return);
  EXPECT_EQ(Stored("Opisanie_GOST", Current(w)).toString(), "Болты");
  EXPECT_EQ(Stored("Klassifikator_GOST", Current(w)).toString(), "Т1");
}

// Each arrival first puts the focus into another editor, so the classifier editor really gains it
// anew. "Т58" is the classifier that AddCard gives to the cards.
TEST_F(KartotekaEditTest, EveryArrivalButAClickSelectsTheWholeText) {
  const std::pair<const char*, std::function<void()>> arrivals[] = {
      {"Tab", [&] { Focus(w->DBEdit_Opisanie); PressKey(Qt::Key_Tab); }},
      {"Shift+Tab", [&] { Focus(w->DBEdit_Papka); PressKey(Qt::Key_Backtab, Qt::ShiftModifier); }},
      {"Enter", [&] { Focus(w->DBEdit_Opisanie); PressKey(Qt::Key_Return); }},
      {"setFocus", [&] { Focus(w->DBEdit_Opisanie); w->DBEdit_Klassifikator->setFocus(); }},
  };
  for (const auto& [how, arrive] : arrivals) {
    arrive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->DBEdit_Klassifikator->hasFocus(); })) << how;
    EXPECT_EQ(w->DBEdit_Klassifikator->selectedText(), "Т58") << how;
  }
  Focus(w->DBEdit_Opisanie);
  // The click lands near the right edge, beyond the three characters of "Т58", so the cursor goes
  // to position 3, behind the last one, and nothing is selected.
  QTest::mouseClick(w->DBEdit_Klassifikator, Qt::LeftButton, {}, QPoint(w->DBEdit_Klassifikator->width() - 4, 10));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->DBEdit_Klassifikator->hasFocus(); }));
  EXPECT_FALSE(w->DBEdit_Klassifikator->hasSelectedText());
  EXPECT_EQ(w->DBEdit_Klassifikator->cursorPosition(), 3);
}

struct LookupCase {
  const char* box;
  const char* field;
  // For a box whose field is NULL there is no own row, so Down picks the first one: key 4,
  // "01.040". For the state box it goes from key 1 to key 2.
  QVariant chosen;  // the key of the row after the card's own in the box's list
  QString shown;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.box; }

// Builds on the plain fixture and not on the one with three cards, because the codes must be in
// their table before the window opens.
class KartotekaLookupTest : public KartotekaTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(KartotekaLookupTest, AChoiceChangesOnlyTheKeyAndIsSavedWhenTheBoxIsLeft) {
  db->Exec("INSERT INTO Kody_OKC (ID_KodOKC, Name_KodOKC) VALUES (4, '01.040'), (9, '13.220')");
  const qlonglong id = AddCard("ГОСТ 1");
  // Joins the columns that a choice must not touch and leaves out both lookup keys. In SQL,
  // joining with NULL gives NULL, so without coalesce one empty column would make the whole text
  // NULL, and the comparison before and after would prove nothing. It needs no WHERE because this
  // test stores a single card.
  const auto row = [&] {
    return db->Exec("SELECT Name_GOST || '|' || Opisanie_GOST || '|' || Klassifikator_GOST || '|' || Papka_GOST || '|' || "
                    "coalesce(Vzamen_GOST, '-') || '|' || coalesce(Kod_OKP, '-') || '|' || coalesce(Data_GOST, '-') FROM GOST")
        .toString();
  };
  const QString before = row();
  TKartoteka* w = OpenWindow();
  auto* box = w->findChild<TDBLookupComboBox*>(QString::fromLatin1(GetParam().box));
  ASSERT_NE(box, nullptr);
  Focus(box);
  // The key changes the field at once and puts the table into edit state, but the database keeps
  // the old key until the box loses the focus.
  PressKey(Qt::Key_Down);
  EXPECT_EQ(box->currentText(), GetParam().shown);
  EXPECT_EQ(w->ADOTable1->State(), dsEdit);
  const QString select = QStringLiteral("SELECT %1 FROM GOST WHERE ID_GOST = ?").arg(QString::fromLatin1(GetParam().field));
  EXPECT_NE(db->Exec(select, {id}), GetParam().chosen);  // not yet saved
  Focus(w->DBEdit_Vzamen);
  EXPECT_EQ(w->ADOTable1->State(), dsBrowse);
  EXPECT_EQ(db->Exec(select, {id}), GetParam().chosen);
  EXPECT_EQ(row(), before);
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, KartotekaLookupTest,
                         ::testing::Values(LookupCase{"DBLookup_KodOKC", "ID_Koda_OKC", QVariant(qlonglong(4)), "01.040"},
                                           LookupCase{"DBLookup_Sostoyanie", "ID_Sostoyanie_GOST", QVariant(qlonglong(2)),
                                                      QStringLiteral("Отменён")}));

// The state is checked right after the focus arrives: the save belongs to leaving the folder
// editor and needs no further key or click.
TEST_F(KartotekaEditTest, AFolderTypedIsSavedAtOnceWhenAnotherEditorIsClicked) {
  Retype(w->DBEdit_Papka, "77");
  EXPECT_EQ(w->ADOTable1->State(), dsEdit);
  QTest::mouseClick(w->DBEdit_Vzamen, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->DBEdit_Vzamen->hasFocus(); }));
  EXPECT_EQ(w->ADOTable1->State(), dsBrowse);
  EXPECT_EQ(Stored("Papka_GOST", Current(w)).toString(), "77");
}

TEST_F(KartotekaEditTest, TheFolderTakesFiveCharactersAndTheDesignationTwenty) {
  Retype(w->DBEdit_Papka, "123456");
  EXPECT_EQ(w->DBEdit_Papka->text(), "12345");
  // Leaving the folder editor saves it; typing in the list then opens the cell editor, where the
  // new text replaces the designation.
  Focus(w->DBGrid1);
  TypeText("ГОСТ Р 12345.6789-2020");  // 22 characters
  auto* cell = qobject_cast<QLineEdit*>(w->DBGrid1->InplaceEditor());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(), "ГОСТ Р 12345.6789-20");
  // Leaving the list saves the cell. The query finds the card only by the designation cut to 20
  // characters, so it checks both limits at once.
  Focus(w->DBEdit_Opisanie);
  EXPECT_EQ(db->Exec("SELECT Papka_GOST FROM GOST WHERE Name_GOST = 'ГОСТ Р 12345.6789-20'").toString(), "12345");
}

// There is no month 13, so the save on leaving fails, the focus stays and Data_GOST remains NULL,
// as AddCard left it. The corrected text is read day first: 01.02.2020 is stored as 2020-02-01.
TEST_F(KartotekaEditTest, ABadDateKeepsTheFocusInItsEditorAndSavesNothing) {
  Retype(w->DBEdit_Data, "31.13.2020");
  PressKey(Qt::Key_Tab);
  const auto errors = Recorder().Of(TAsked::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "'31.13.2020' is not a valid date and time.");
  EXPECT_EQ(Focused(), "DBEdit_Data");
  EXPECT_FALSE(Stored("Data_GOST", Current(w)).isValid());
  Retype(w->DBEdit_Data, "01.02.2020");
  PressKey(Qt::Key_Tab);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Focused() == "DBEdit_Srok_Deystviya"; }));
  EXPECT_TRUE(Stored("Data_GOST", Current(w)).toString().startsWith("2020-02-01"));
}

// The list's own Insert key starts a bare row, unlike the navigator's button. Left untouched, the
// row is dropped silently; once something is typed, each attempt to leave tries to save it.
TEST_F(KartotekaEditTest, ARowStartedWithTheListsInsertKeyGetsNoTemplate) {
  Focus(w->DBGrid1);
  PressKey(Qt::Key_Insert);
  EXPECT_EQ(w->ADOTable1->State(), dsInsert);
  EXPECT_EQ(StatusText(), "Номер записи: -1");
  for (const TField* f : w->ADOTable1->Fields()) EXPECT_TRUE(f->IsNull()) << f->FieldName().toStdString();
  Focus(w->DBEdit_Opisanie);  // left untouched: dropped
  EXPECT_EQ(w->ADOTable1->State(), dsBrowse);
  EXPECT_EQ(StoredCards(), 3);
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());

  Focus(w->DBGrid1);
  PressKey(Qt::Key_Insert);
  TypeText("ГОСТ 5");
  // The order matters. Leaving the list fails for want of a title, leaving the title for want of a
  // classifier, and leaving the classifier for want of a folder. That makes three errors, and the
  // fourth attempt succeeds.
  const std::pair<QWidget*, const char*> fills[] = {
      {w->DBEdit_Opisanie, "Наименование"}, {w->DBEdit_Klassifikator, "Т5"}, {w->DBEdit_Papka, "5"}};
  for (const auto& [editor, text] : fills) {
    Focus(editor);  // the save on leaving meets a field still without a value
    EXPECT_EQ(Recorder().Of(TAsked::Error).back().text, "Could not convert variant of type (Null) into type (String)");
    // Unlike with a bad date, the focus does move on after the error, and the row stays in insert
    // state with what was typed, so the next field can be filled.
    EXPECT_EQ(w->ADOTable1->State(), dsInsert);
    TypeText(QString::fromUtf8(text));
  }
  EXPECT_EQ(Recorder().Count(TAsked::Error), 3);
  Focus(w->DBEdit_Vzamen);
  EXPECT_EQ(Recorder().Count(TAsked::Error), 3);
  EXPECT_EQ(w->ADOTable1->State(), dsBrowse);
  EXPECT_EQ(Stored("Papka_GOST", "ГОСТ 5").toString(), "5");
  // The template would have stored a blank here; NULL shows that it was not applied.
  EXPECT_FALSE(Stored("Vzamen_GOST", "ГОСТ 5").isValid());
}

TEST_F(KartotekaEditTest, CtrlDeleteInTheListRemovesTheCardWithoutReloadOrCount) {
  db->Exec("INSERT INTO GOST (Name_GOST) VALUES ('ГОСТ 7.1')");  // a reload would show it
  Focus(w->DBGrid1);
  PressKey(Qt::Key_Down);
  const QString deleted = Current(w);
  PressKey(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Recorder().Count(TAsked::ConfirmDelete), 1);
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 0);
  // Three cards were loaded and one was deleted, which leaves 2; a reload would have brought in
  // the added card and made it 3.
  EXPECT_EQ(w->ADOTable1->RecordCount(), 2);
  EXPECT_EQ(Count(w), "3");
  EXPECT_EQ(db->Exec("SELECT count(*) FROM GOST WHERE Name_GOST = ?", {deleted}).toInt(), 0);
}

// Refresh keeps the position and shows the title changed by SQL, but the count stays at 3 although
// four cards are stored by then.
TEST_F(KartotekaEditTest, RefreshRereadsTheCardsButLeavesTheCountAndTheStatusBar) {
  Click(w->DBNavigator1, nbNext);
  EXPECT_EQ(StatusText(), "Номер записи: 2");
  db->Exec("UPDATE GOST SET Opisanie_GOST = 'Изменено' WHERE Name_GOST = ?", {Current(w)});
  db->Exec("INSERT INTO GOST (Name_GOST) VALUES ('ГОСТ 7.1')");
  // A number that belongs to no card here: had Refresh written the panel, it would read 2 again.
  main->StatusBar1->Panel(0)->SetText("Номер записи: 77");
  Click(w->DBNavigator1, nbRefresh);
  EXPECT_EQ(w->DBEdit_Opisanie->text(), "Изменено");
  EXPECT_EQ(StatusText(), "Номер записи: 77");
  EXPECT_EQ(Count(w), "3");
  EXPECT_EQ(w->ADOTable1->RecNo(), 2);
  EXPECT_TRUE(Recorder().events.empty());
}

struct LeaveCase {
  const char* editor;
  const char* column;
  const char* typed;
  const char* stored;  // the stored text begins so
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.editor; }

class KartotekaLeaveTest : public KartotekaEditTest, public ::testing::WithParamInterface<LeaveCase> {};

// Tab alone must save: the state goes from dsEdit to dsBrowse with no error, and the column then
// holds the new text.
TEST_P(KartotekaLeaveTest, LeavingAnEditorWithTabSavesTheCard) {
  auto* editor = w->findChild<TDBEdit*>(QString::fromLatin1(GetParam().editor));
  ASSERT_NE(editor, nullptr);
  Retype(editor, QString::fromUtf8(GetParam().typed));
  EXPECT_EQ(w->ADOTable1->State(), dsEdit);
  PressKey(Qt::Key_Tab);
  EXPECT_EQ(w->ADOTable1->State(), dsBrowse);
  EXPECT_TRUE(Stored(GetParam().column, Current(w)).toString().startsWith(QString::fromUtf8(GetParam().stored)))
      << Stored(GetParam().column, Current(w)).toString().toStdString();
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Editors, KartotekaLeaveTest,
    ::testing::Values(LeaveCase{"DBEdit_Opisanie", "Opisanie_GOST", "Чертежи", "Чертежи"},
                      LeaveCase{"DBEdit_Klassifikator", "Klassifikator_GOST", "Т52", "Т52"},
                      LeaveCase{"DBEdit_Papka", "Papka_GOST", "12", "12"},
                      LeaveCase{"DBEdit_KodOKP", "Kod_OKP", "01 1111 ", "01 1111"},
                      LeaveCase{"DBEdit_Vzamen", "Vzamen_GOST", "ГОСТ 2.104-68", "ГОСТ 2.104-68"},
                      LeaveCase{"DBEdit_Data", "Data_GOST", "02.03.1995", "1995-03-02"},
                      LeaveCase{"DBEdit_Srok_Deystviya", "Srok_Deystviya", "1.1.2030", "2030-01-01"}));
