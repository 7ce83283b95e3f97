/*
 * Edits cards through a dataset whose data source runs TrimOnSave before a record is written, then
 * compares the stored text and the number of beeps. The fixture puts two cards in the database and
 * opens them sorted by name, so a test starts on card 1 and reaches the other with Next. The
 * recorder counts beeps across the program and is cleared before each test. SaveOnLeave is tried
 * on the same dataset in each state it may be left in, and TrimmedText on its own at the end.
 */
#include "Application.h"
#include "Beep.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "RecordingInteraction.h"
#include "SaveOnLeave.h"
#include "TableFields.h"
#include "TestDatabase.h"
#include "TrimOnSave.h"

#include <gtest/gtest.h>

// The trim-on-save rule on the card table's instance, and the save-on-leave rule.

namespace {
// The flag says whether a Null is skipped (true) or raises an error (false). Fields are trimmed in
// this order, which also decides the order of the beeps and which fields are already trimmed when
// a Null stops the rule.
const std::vector<TrimEntry> kCardEntries = {{"Name_GOST", false},   {"Opisanie_GOST", false}, {"Klassifikator_GOST", false},
                                             {"Papka_GOST", false},  {"Kod_OKP", true},        {"Vzamen_GOST", true}};

class CardTrimTest : public ::testing::Test {
 protected:
  TestDatabase db;
  TADOTable cards;
  TDataSource source;

  void SetUp() override {
    Recorder().Clear();
    // The first row gets key 1, the one Stored reads. Kod_OKP and Vzamen_GOST stay Null in both
    // rows.
    db.Exec("INSERT INTO GOST (Name_GOST, Opisanie_GOST, Klassifikator_GOST, Papka_GOST) VALUES ('А', 'Б', 'В', 'Г')");
    db.Exec("INSERT INTO GOST (Name_GOST, Opisanie_GOST, Klassifikator_GOST, Papka_GOST) VALUES ('Я', 'Б', 'В', 'Г')");
    cards.ConnectionString = TestDatabase::ConnectionString();
    DeclareTableFields(&cards, "GOST");
    cards.SetIndexFieldNames("Name_GOST ASC");
    cards.Open();
    source.SetDataSet(&cards);
    source.OnUpdateData = [](TDataSource* s) { TrimOnSave(s, kCardEntries); };
  }
  QString Stored(const QString& column) {
    return db.Exec(QString("SELECT %1 FROM GOST WHERE ID_GOST=1").arg(column)).toString();
  }
};

struct TrimCase {
  const char* name;
  QString typed;
  QString saved;
  int beeps;
};

void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class TrimTextTest : public CardTrimTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(TrimTextTest, SavesTheTextTrimmedWithOneBeepPerCorrectedField) {
  cards.Edit();
  cards.FieldByName("Opisanie_GOST")->SetAsString(GetParam().typed);
  cards.Post();
  EXPECT_EQ(Stored("Opisanie_GOST"), GetParam().saved);
  // Stored gives an empty string for a Null as well, so this tells the two apart: a text trimmed
  // to nothing is saved as '' and not as Null.
  EXPECT_EQ(db.Exec("SELECT Opisanie_GOST IS NULL FROM GOST WHERE ID_GOST=1").toInt(), 0);
  EXPECT_EQ(Recorder().Count(TAsked::Beep), GetParam().beeps);
}

// A field is corrected only when a space stands at one of its ends; the trim then takes control
// characters too. So "\tГОСТ" stays as typed without a beep, while " \tГОСТ\n" becomes "ГОСТ" with
// one. The no-break space counts as neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimTextTest,
    ::testing::Values(TrimCase{"space at each end", " ГОСТ 1 ", "ГОСТ 1", 1},
                      TrimCase{"inner spaces only", "ГОСТ  1 2", "ГОСТ  1 2", 0}, TrimCase{"empty", "", "", 0},
                      TrimCase{"only spaces", "   ", "", 1}, TrimCase{"tab then letter", "\tГОСТ", "\tГОСТ", 0},
                      TrimCase{"space tab and line feed", " \tГОСТ\n", "ГОСТ", 1},
                      TrimCase{"trailing no-break space", QString("ГОСТ") + QChar(0xA0), QString("ГОСТ") + QChar(0xA0), 0},
                      TrimCase{"control characters inside the trim", " \x01Г\r\n ", "Г", 1}));

// Vzamen_GOST is set first, yet Name_GOST beeps first, as it stands earlier in kCardEntries. Each
// beep sounds before its own field is changed: at the first both are untrimmed, at the second only
// Name_GOST is trimmed.
TEST_F(CardTrimTest, TwoFieldsBeepInListOrder) {
  cards.Edit();
  cards.FieldByName("Vzamen_GOST")->SetAsString("взамен ");
  cards.FieldByName("Name_GOST")->SetAsString(" А");
  QStringList atEachBeep;  // the two fields as they stand when each beep sounds
  {
    // The handler holds while the guard lives, so Post must run inside this block.
    const THookGuard beep = SetBeepHandler([&] {
      atEachBeep << cards.FieldByName("Name_GOST")->AsString() + "|" + cards.FieldByName("Vzamen_GOST")->AsString();
    });
    cards.Post();
  }
  EXPECT_EQ(atEachBeep, QStringList({" А|взамен ", "А|взамен "}));
  EXPECT_EQ(Stored("Name_GOST"), "А");
  EXPECT_EQ(Stored("Vzamen_GOST"), "взамен");
}

TEST_F(CardTrimTest, KodOkpBeepsOnceAndGuardedNullsAreSkipped) {
  cards.Edit();
  cards.FieldByName("Kod_OKP")->SetAsString(" 6580");
  cards.Post();
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_EQ(Stored("Kod_OKP"), "6580");
  // Starts the count again, so that the beep of the first card isn't taken for one of the second.
  Recorder().Clear();
  cards.Next();  // Kod_OKP and Vzamen_GOST are Null there
  cards.Edit();
  cards.FieldByName("Papka_GOST")->SetAsString("9");
  EXPECT_NO_THROW(cards.Post());
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 0);
}

TEST_F(CardTrimTest, AnUnguardedNullFailsAndStopsAtThatField) {
  // Name_GOST is trimmed with one beep, then Opisanie_GOST, next in the list, is Null and
  // unguarded, so Post throws. The record stays in insert state and the table keeps its two rows.
  cards.Insert();
  cards.FieldByName("Name_GOST")->SetAsString(" Б ");
  try {
    cards.Post();
    FAIL();
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (String)");
  }
  EXPECT_EQ(cards.State(), dsInsert);
  EXPECT_EQ(cards.FieldByName("Name_GOST")->AsString(), "Б");  // the earlier field stays trimmed
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_EQ(db.Exec("SELECT count(*) FROM GOST").toInt(), 2);
}

// The second run finds "12" already without its blank, so it has nothing to correct and doesn't
// beep.
TEST_F(CardTrimTest, LeavingAChangedRecordBeepsOnceThoughTheRuleRunsTwice) {
  int runs = 0;
  source.OnUpdateData = [&](TDataSource* s) {
    ++runs;
    TrimOnSave(s, kCardEntries);
  };
  cards.Edit();
  cards.FieldByName("Papka_GOST")->SetAsString("12 ");
  cards.Next();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_EQ(Stored("Papka_GOST"), "12");
}

TEST_F(CardTrimTest, AnUnchangedRecordWithAStoredBlankIsSavedTrimmedWhenLeft) {
  db.Exec("UPDATE GOST SET Klassifikator_GOST='Т58 ' WHERE ID_GOST=1");
  // The blank was written past the dataset, which sees it only after reading again. Nothing is
  // typed after Edit: the trim itself makes the change that Next then saves.
  cards.Requery();
  cards.Edit();
  cards.Next();
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 1);
  EXPECT_EQ(Stored("Klassifikator_GOST"), "Т58");
}

TEST_F(CardTrimTest, SaveOnLeavePostsOnlyAPendingChange) {
  struct StateCase {
    std::function<void()> enter;
    TDataSetState before;
  };
  // The cases share one dataset and run in this order: the edit puts "7" into card 1, the insert
  // adds the third card. The insert fills all four unguarded fields, since a Null in one would
  // make the trim rule throw.
  const std::vector<StateCase> cases = {
      {[] {}, dsBrowse},
      {[&] {
         cards.Edit();
         cards.FieldByName("Papka_GOST")->SetAsString("7");
       },
       dsEdit},
      {[&] {
         cards.Insert();
         for (const char* f : {"Name_GOST", "Opisanie_GOST", "Klassifikator_GOST", "Papka_GOST"})
           cards.FieldByName(f)->SetAsString("Н");
       },
       dsInsert},
  };
  int posts = 0;
  cards.AfterPost = [&](TDataSet*) { ++posts; };
  int expectedPosts = 0;
  for (const auto& c : cases) {
    c.enter();
    ASSERT_EQ(cards.State(), c.before);
    SaveOnLeave(&cards);
    EXPECT_EQ(cards.State(), dsBrowse);
    // A post is expected for the edit and the insert but not for browsing, so the count goes 0, 1,
    // 2.
    if (c.before != dsBrowse) ++expectedPosts;
    EXPECT_EQ(posts, expectedPosts);
  }
  EXPECT_EQ(Stored("Papka_GOST"), "7");
  EXPECT_EQ(db.Exec("SELECT count(*) FROM GOST").toInt(), 3);
  // A dataset that was never opened must be left alone without an error.
  TADOTable closed;
  EXPECT_NO_THROW(SaveOnLeave(&closed));
}

// TrimmedText strips the ends whether or not a space stands there, unlike the rule on save: a
// leading tab alone is enough.
TEST(TrimmedText, RemovesControlCharactersAndSpacesOnlyAtTheEnds) {
  EXPECT_EQ(TrimmedText("\t\n a b \r"), "a b");
  EXPECT_EQ(TrimmedText(" \t "), "");
  EXPECT_EQ(TrimmedText(QString(QChar(0xA0)) + "x"), QString(QChar(0xA0)) + "x");
}
}  // namespace
