/*
 * Drives a lookup combo box that shows a card's stored key as text from a second table and writes
 * the chosen row's key back. The fixture links the box to both tables through two data sources,
 * then gives it the focus, since the tests work it by key presses. A choice goes from the box into
 * the card's field, and reaches the database when the card is posted.
 */
#include "DBLookupComboBox.h"
#include "DataControlFixture.h"

namespace {

// Two cards whose OKS code key is 2 and 99, and a box choosing it from three codes.
class LookupBoxTest : public DataControlTest {
 protected:
  void SetUp() override {
    DataControlTest::SetUp();
    db.Exec("INSERT INTO Kody_OKC (ID_KodOKC, Name_KodOKC) VALUES (1, '01.040'), (2, '21.060'), (3, '77.140')");
    db.Exec("INSERT INTO GOST (Name_GOST, ID_Koda_OKC) VALUES ('GOST 1', 2), ('GOST 2', 99)");
    // Sorting by name makes "GOST 1" the current row after opening, so the tests start on key 2,
    // shown as "21.060".
    cards = OpenTable("GOST", "Name_GOST ASC");
    codes = OpenTable("Kody_OKC");
    cardSource.SetDataSet(cards.get());
    codeSource.SetDataSet(codes.get());
    box = Place(new TDBLookupComboBox);
    box->SetDataSource(&cardSource);
    box->SetDataField("ID_Koda_OKC");
    box->SetListSource(&codeSource);
    box->SetKeyField("ID_KodOKC");
    box->SetListField("Name_KodOKC");
    ShowWindow();
    box->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return box->hasFocus(); }));
  }

  QStringList Items() const {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }

  std::unique_ptr<TADOTable> cards, codes;
  TDataSource cardSource, codeSource;
  TDBLookupComboBox* box = nullptr;
};

TEST_F(LookupBoxTest, ShowsTheListRowOfTheKeyOrNothingAndOffersEveryRow) {
  EXPECT_EQ(Items(), QStringList({"01.040", "21.060", "77.140"}));
  EXPECT_EQ(box->currentText(), "21.060");
  EXPECT_EQ(box->KeyValue().toInt(), 2);
  cards->Next();
  EXPECT_EQ(box->currentIndex(), -1);
  EXPECT_EQ(box->currentText(), "");
  // The field still holds 99 here, but no code row has that key, so the box reports no value
  // instead of the unmatched key.
  EXPECT_FALSE(box->KeyValue().isValid());
  cards->Edit();
  cards->FieldByName("ID_Koda_OKC")->SetValue(3);
  EXPECT_EQ(box->currentText(), "77.140") << "a key set by the program shows at once";
}

TEST_F(LookupBoxTest, AChoiceStoresTheKeyAtOnceAndOnExitFollowsOnLeaving) {
  int exits = 0;
  box->OnExit = [&](TObject* sender) {
    EXPECT_EQ(sender, box);
    ++exits;
    // Posting stores what the field already holds, so the query after leaving finds 1 if the
    // choice went into the field before OnExit ran.
    cards->Post();
  };
  Press(Qt::Key_Down);
  EXPECT_EQ(cards->State(), dsEdit);
  EXPECT_EQ(cards->FieldByName("ID_Koda_OKC")->Value().toInt(), 3);
  EXPECT_EQ(box->currentText(), "77.140");
  // From "77.140" two steps up pass "21.060" and end on "01.040", key 1.
  Press(Qt::Key_Up);
  Press(Qt::Key_Up);
  EXPECT_EQ(cards->FieldByName("ID_Koda_OKC")->Value().toInt(), 1);
  EXPECT_EQ(box->currentText(), "01.040");
  EXPECT_EQ(exits, 0);

  LeaveToSpare();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(db.Exec("SELECT ID_Koda_OKC FROM GOST WHERE Name_GOST = 'GOST 1'").toInt(), 1);
}

TEST_F(LookupBoxTest, AChoiceTheDataSetCannotTakeIsUndone) {
  // With AutoEdit off the key press cannot start an edit, so the field keeps 2 and the box must
  // return to its text.
  cardSource.AutoEdit = false;
  Press(Qt::Key_Down);
  EXPECT_EQ(cards->State(), dsBrowse);
  EXPECT_EQ(cards->FieldByName("ID_Koda_OKC")->Value().toInt(), 2);
  EXPECT_EQ(box->currentText(), "21.060");
}

TEST_F(LookupBoxTest, EnterReachesOnKeyPress) {
  QString chars;
  box->OnKeyPress = [&](TObject*, QChar& key) { chars += key; };
  Press(Qt::Key_Return);
  EXPECT_EQ(chars, "\r");
  EXPECT_EQ(cards->State(), dsBrowse);
}

}  // namespace
