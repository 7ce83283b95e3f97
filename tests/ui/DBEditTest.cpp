/*
 * Types into a TDBEdit bound to a field of an open GOST table, moves the focus, and checks the
 * box, the dataset state and the stored rows. The fixture inserts two rows, opens them sorted by
 * name and points a data source at them; a test then places a focused box, types, and leaves or
 * posts. Typed text reaches the field when the box is left or the dataset is posted, and reaches
 * the database only by the post. That is why some tests read the field and others read the row
 * with Stored.
 */
#include "DBEdit.h"
#include "DataControlFixture.h"
#include "KeyCodes.h"

namespace {

// Two cards in designation order and edit boxes bound to their fields.
class DBEditTest : public DataControlTest {
 protected:
  void SetUp() override {
    DataControlTest::SetUp();
    // GOST 2 has no date, so a test that moves on from GOST 1 finds an empty date box to type
    // into.
    db.Exec("INSERT INTO GOST (Name_GOST, Opisanie_GOST, Papka_GOST, ID_Sostoyanie_GOST, Data_GOST) VALUES "
            "('GOST 1', 'Bolty', '1', 1, '2001-02-03 00:00:00'), ('GOST 2', 'Gayki', '2', 2, NULL)");
    cards = OpenTable("GOST", "Name_GOST ASC");
    source.SetDataSet(cards.get());
  }

  // An edit box on `field`, shown with the focus and its text selected for typing over.
  TDBEdit* FocusedEdit(const QString& field) {
    auto* edit = Place(new TDBEdit);
    edit->SetDataSource(&source);
    edit->SetDataField(field);
    // Qt gives the keyboard focus only to a visible widget in an active window, so the window is
    // shown first and the focus is waited for.
    ShowWindow();
    edit->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
    edit->selectAll();
    return edit;
  }

  // Reads the database directly, past the dataset, so a pending edit does not show here. The
  // column name is pasted into the SQL because a placeholder can stand only for a value.
  QVariant Stored(const QString& column, const QString& name = "GOST 1") const {
    return db.Exec(QString("SELECT %1 FROM GOST WHERE Name_GOST = ?").arg(column), {name});
  }

  std::unique_ptr<TADOTable> cards;
  TDataSource source;
};

// Text typed over the selected old value, and what is left of it. A refused character costs one
// beep; text cut at the field's length costs none.
struct TypingCase {
  const char* name;
  const char* field;
  QString typed;
  QString shown;
  int beeps;
};

class DBEditTypingTest : public DBEditTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(DBEditTypingTest, TypingIsLimitedByTheFieldAndStartsEditing) {
  TDBEdit* edit = FocusedEdit(GetParam().field);
  Type(GetParam().typed);

  EXPECT_EQ(edit->text(), GetParam().shown);
  EXPECT_EQ(Recorder().Count(TAsked::Beep), GetParam().beeps);
  EXPECT_EQ(cards->State(), dsEdit);
  EXPECT_TRUE(edit->Modified());
}

// Digits and signs pass in an integer field, whatever their place: "1x-2+" loses only the x, with
// one beep. "a5.b" loses the a, the point and the b, with three. Of 21 n's the last is dropped
// silently.
INSTANTIATE_TEST_SUITE_P(
    Fields, DBEditTypingTest,
    ::testing::Values(TypingCase{"FolderTakesFive", "Papka_GOST", "abcdef", "abcde", 0},
                      TypingCase{"DesignationTakesTwenty", "Name_GOST", QString(21, 'n'), QString(20, 'n'), 0},
                      TypingCase{"IntegerBeepsAtALetter", "ID_Sostoyanie_GOST", "1x-2+", "1-2+", 1},
                      TypingCase{"IntegerBeepsAtEachOther", "ID_Sostoyanie_GOST", "a5.b", "5", 3},
                      TypingCase{"DateTakesItsPoints", "Data_GOST", "12.05.2020", "12.05.2020", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DBEditTest, LeavingWritesTheTextBeforeOnExit) {
  TDBEdit* edit = FocusedEdit("Opisanie_GOST");
  QString seen;
  // An open table cannot report this state, so a handler that did not run fails the check below.
  TDataSetState state = dsInactive;
  edit->OnExit = [&](TObject* sender) {
    EXPECT_EQ(sender, edit);
    // Read before Post: had the box written its text only after OnExit, this would still be
    // "Bolty".
    seen = cards->FieldByName("Opisanie_GOST")->AsString();
    state = cards->State();
    cards->Post();
  };
  Type("Shayby");
  LeaveToSpare();

  EXPECT_EQ(seen, "Shayby");
  EXPECT_EQ(state, dsEdit);
  EXPECT_EQ(Stored("Opisanie_GOST").toString(), "Shayby");
  EXPECT_TRUE(spare->hasFocus());
}

TEST_F(DBEditTest, ADateThatDoesNotConvertKeepsTheFocusAndSkipsOnExit) {
  TDBEdit* edit = FocusedEdit("Data_GOST");
  int exits = 0;
  edit->OnExit = [&](TObject*) { ++exits; };
  Type("31.31.2020");
  LeaveToSpare();

  const auto errors = Recorder().Of(TAsked::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "'31.31.2020' is not a valid date and time.");
  // The wait leaves room for the focus to come back through the event loop.
  ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(edit->text(), "31.31.2020");
  // The refused text stays in the box for correction while the field keeps its old date.
  EXPECT_EQ(cards->FieldByName("Data_GOST")->DisplayText(), "03.02.2001");

  edit->selectAll();
  Type("04.05.2006");
  LeaveToSpare();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(cards->FieldByName("Data_GOST")->DisplayText(), "04.05.2006");
  EXPECT_EQ(Recorder().Count(TAsked::Error), 1);
}

TEST_F(DBEditTest, ShowsTheCurrentRecordAndEscRevertsTheTyping) {
  TDBEdit* edit = FocusedEdit("Name_GOST");
  EXPECT_EQ(edit->text(), "GOST 1");
  cards->Next();
  EXPECT_EQ(edit->text(), "GOST 2");
  cards->Edit();
  cards->FieldByName("Papka_GOST")->SetAsString("9");
  EXPECT_EQ(edit->text(), "GOST 2") << "another field's change leaves the text";
  cards->FieldByName("Name_GOST")->SetAsString("GOST 2b");
  EXPECT_EQ(edit->text(), "GOST 2b");

  // Puts the cursor behind the text with nothing selected, so the x is appended.
  edit->end(false);
  Type("x");
  EXPECT_EQ(edit->text(), "GOST 2bx");
  Press(Qt::Key_Escape);
  // Esc goes back to the field's value in the running edit, "GOST 2b", not to the stored "GOST 2".
  EXPECT_EQ(edit->text(), "GOST 2b");
  EXPECT_FALSE(edit->Modified());
}

TEST_F(DBEditTest, GatheringWritesThePendingText) {
  FocusedEdit("Papka_GOST");
  Type("77");
  // The box still has the focus, so Post itself has to fetch the typed text from it.
  cards->Post();
  EXPECT_EQ(Stored("Papka_GOST").toString(), "77");
}

TEST_F(DBEditTest, TypingIsRevertedWhenTheDataSetCannotEdit) {
  // Without AutoEdit a key cannot start an edit, so the box takes the typed character back.
  source.AutoEdit = false;
  TDBEdit* edit = FocusedEdit("Name_GOST");
  Type("z");
  EXPECT_EQ(edit->text(), "GOST 1");
  EXPECT_EQ(cards->State(), dsBrowse);
  EXPECT_FALSE(edit->Modified());
}

TEST_F(DBEditTest, KeyHandlersSeeTheKeysFirst) {
  TDBEdit* edit = FocusedEdit("Name_GOST");
  std::vector<int> codes;
  QString chars;
  edit->OnKeyDown = [&](TObject*, int& key, Qt::KeyboardModifiers) {
    codes.push_back(key);
    // Zeroing the code swallows the key: the "a" reaches neither OnKeyPress nor the box, while "b"
    // passes and replaces the selected text.
    if (key == 'A') key = 0;
  };
  edit->OnKeyPress = [&](TObject*, QChar& key) { chars += key; };
  Type("ab");
  Press(Qt::Key_Return);

  EXPECT_EQ(codes, std::vector<int>({'A', 'B', VK_RETURN}));
  EXPECT_EQ(chars, "b\r");
  EXPECT_EQ(edit->text(), "b");
}

}  // namespace

// A date another program stored as text is shown as stored, marked and read-only, so it is
// never typed over or lost; the next card's real date is edited as usual.
TEST_F(DBEditTest, AValueAnotherProgramStoredIsShownMarkedAndCannotBeTypedOver) {
  db.Exec("UPDATE GOST SET Data_GOST = 'до 2025 г.' WHERE Name_GOST = 'GOST 1'");
  // The update went past the dataset, which has to read the rows again to see it.
  cards->Requery();
  TDBEdit* edit = FocusedEdit("Data_GOST");
  ASSERT_EQ(cards->FieldByName("Name_GOST")->AsString(), QStringLiteral("GOST 1"));
  EXPECT_EQ(edit->text(), QStringLiteral("до 2025 г."));
  EXPECT_TRUE(edit->ShowsForeignValue());
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_TRUE(edit->font().italic());
  EXPECT_FALSE(edit->toolTip().isEmpty());
  QTest::keyClicks(edit, "01.01.2020");
  EXPECT_EQ(edit->text(), QStringLiteral("до 2025 г."));
  EXPECT_EQ(cards->State(), dsBrowse);

  cards->Next();
  EXPECT_FALSE(edit->ShowsForeignValue());
  EXPECT_FALSE(edit->isReadOnly());
  EXPECT_FALSE(edit->font().italic());
  edit->selectAll();
  QTest::keyClicks(edit, "05.06.2007");
  LeaveToSpare();
  cards->Post();
  // The text is read day first: 05.06.2007 is the fifth of June.
  EXPECT_EQ(Stored("Data_GOST", "GOST 2").toString(), QStringLiteral("2007-06-05 00:00:00"));
  EXPECT_EQ(Stored("Data_GOST").toString(), QStringLiteral("до 2025 г."));
}
