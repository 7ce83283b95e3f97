/*
 * Exercises a detail table that follows the current row of a master table: the amendments opened
 * on the data source of the cards. A move of the card first settles what is pending in the detail,
 * by saving it, dropping an untouched new row or stopping the move with an exception; then the
 * detail shows the rows of the new key. Each test starts from the two cards and three amendments
 * made in SetUp. Results are checked both in the data sets and by SQL, which tells what was really
 * stored.
 */
#include "DataSetFixture.h"
#include "Exceptions.h"

// The amendments and copies follow the current card.

class MasterLinkTest : public DataSetTest {
 protected:
  qlonglong first = 0, second = 0;
  // Members are destroyed in reverse order: the data sources first, then the amendments, then the
  // cards they follow.
  std::unique_ptr<TADOTable> cards, amendments;
  TDataSource cardSource, amendmentSource;

  void SetUp() override {
    first = AddCard("А");
    second = AddCard("Б");
    // Number 2 is added before number 1, so the order the tests expect can come only from the
    // sort, not from the order of insertion.
    AddAmendment(first, 2, "второе");
    AddAmendment(first, 1, "первое");
    AddAmendment(second, 1, "другое");
    cards = Open("GOST", "Name_GOST ASC");
    cardSource.SetDataSet(cards.get());
    // Passing cardSource makes this table the detail. The cards are open and attached by now, so
    // it starts on the first card's rows.
    amendments = Open("Izmeneniya", "ID_GOST ASC; Nomer_Izmeneniya ASC", &cardSource);
    amendmentSource.SetDataSet(amendments.get());
  }
  QStringList Texts() { return Names(*amendments, "Opisanie_Izmeneniya"); }
};

TEST_F(MasterLinkTest, ShowsTheCurrentCardsRowsInNumberOrderFromTheFirst) {
  EXPECT_EQ(Texts(), QStringList({"первое", "второе"}));
  // Puts the detail on its second row, so that RecNo 1 below shows the position was reset for the
  // new card, not carried over.
  amendments->Next();
  cards->Next();
  EXPECT_EQ(Texts(), QStringList({"другое"}));
  EXPECT_EQ(amendments->RecNo(), 1);
  EXPECT_EQ(amendments->RecordCount(), 1);
}

TEST_F(MasterLinkTest, AfterRowsAreAddedMovedAndDeletedEachCardShowsWhatItHoldsNow) {
  // The card's rows are found without a search once the rows are known; every change to
  // them is seen at the next move of the card.
  const auto both = [&] {
    // Reads the first card's rows, then the second's, then goes back. Each call therefore moves
    // the card twice and ends on the first card's first amendment, which the Edit and Delete below
    // act on.
    QStringList seen = Texts();
    cards->Next();
    seen << "|" << Texts();
    cards->First();
    return seen;
  };
  EXPECT_EQ(both(), QStringList({"первое", "второе", "|", "другое"}));
  amendments->Edit();  // "первое" goes to the second card as its fifth
  amendments->FieldByName("ID_GOST")->SetValue(second);
  amendments->FieldByName("Nomer_Izmeneniya")->SetValue(5);
  amendments->Post();
  EXPECT_EQ(both(), QStringList({"второе", "|", "другое", "первое"}));
  amendments->AppendRecord({first, QVariant(), 3, "третье"});
  EXPECT_EQ(both(), QStringList({"второе", "третье", "|", "другое", "первое"}));
  amendments->Delete();  // "второе"
  EXPECT_EQ(both(), QStringList({"третье", "|", "другое", "первое"}));
  // With numbers descending, the second card shows its amendment 5 before its amendment 1.
  amendments->SetIndexFieldNames("ID_GOST ASC; Nomer_Izmeneniya DESC");
  EXPECT_EQ(both(), QStringList({"третье", "|", "первое", "другое"}));
}

TEST_F(MasterLinkTest, SameKeyKeepsTheDetailRow) {
  amendments->Next();
  cards->Edit();  // editing started: the card's key is the same
  EXPECT_EQ(amendments->RecNo(), 2);
  cards->Cancel();
  // Sorting moves the cards about but the current one stays current, so its key is unchanged and
  // the detail keeps its second row.
  cards->SetSort("Name_GOST DESC");
  EXPECT_EQ(amendments->RecNo(), 2);
}

TEST_F(MasterLinkTest, ANewRowCarriesTheCardsKeyAndCountsAsUnchanged) {
  cards->Next();
  amendments->Insert();
  EXPECT_EQ(amendments->FieldByName("ID_GOST")->Value().toLongLong(), second);
  // The key filled in by Insert does not count as a change; this is what lets an untouched new row
  // be dropped when the card moves.
  EXPECT_FALSE(amendments->Modified());
  amendments->FieldByName("Nomer_Izmeneniya")->SetValue(2);
  amendments->FieldByName("Opisanie_Izmeneniya")->SetAsString("новое");
  amendments->Post();
  EXPECT_EQ(db.Exec("SELECT ID_GOST FROM Izmeneniya WHERE Opisanie_Izmeneniya='новое'").toLongLong(), second);
  EXPECT_EQ(Texts(), QStringList({"другое", "новое"}));
}

TEST_F(MasterLinkTest, ADetailChangeIsSavedBeforeTheCardMoves) {
  amendments->Edit();
  amendments->FieldByName("Opisanie_Izmeneniya")->SetAsString("исправлено");
  // The move itself posts the edit; no Post is called here.
  cards->Next();
  EXPECT_EQ(amendments->State(), dsBrowse);
  EXPECT_EQ(db.Exec("SELECT count(*) FROM Izmeneniya WHERE Opisanie_Izmeneniya='исправлено'").toInt(), 1);
}

TEST_F(MasterLinkTest, AnUntouchedNewDetailRowIsDroppedWhenTheCardMoves) {
  amendments->Insert();
  cards->Next();
  // Still the three amendments of SetUp: a row holding nothing but the card's key is not saved.
  EXPECT_EQ(db.Exec("SELECT count(*) FROM Izmeneniya").toInt(), 3);
  EXPECT_EQ(Texts(), QStringList({"другое"}));
}

TEST_F(MasterLinkTest, ADetailThatCannotSettleStopsTheCard) {
  // The handler runs when the detail collects pending input. It is asked even though the new row
  // is untouched, so its exception stops the card before the row could be dropped.
  amendmentSource.OnUpdateData = [](TDataSource*) { throw EVariantError("Could not convert variant of type (Null) into type (String)"); };
  amendments->Insert();
  EXPECT_THROW(cards->Next(), EVariantError);
  EXPECT_EQ(cards->RecNo(), 1);
  EXPECT_EQ(amendments->State(), dsInsert);
  // Starting to edit the card settles the detail as well, so the same failure keeps the card in
  // browse state.
  EXPECT_THROW(cards->Edit(), EVariantError);
  EXPECT_EQ(cards->State(), dsBrowse);
}

TEST_F(MasterLinkTest, ANewCardShowsNoRowsAndItsKeyOnceSaved) {
  // A stored amendment without a key must not be taken for a row of the new card, whose own key is
  // still empty. It is written past the data set, hence the Requery.
  db.Exec("INSERT INTO Izmeneniya (ID_GOST, Opisanie_Izmeneniya) VALUES (NULL, 'без карточки')");
  amendments->Requery();
  cards->Insert();
  EXPECT_EQ(amendments->RecordCount(), 0);
  cards->FieldByName("Name_GOST")->SetAsString("В");
  cards->Post();
  EXPECT_EQ(amendments->RecordCount(), 0);
  amendments->Insert();
  EXPECT_EQ(amendments->FieldByName("ID_GOST")->Value().toLongLong(), cards->FieldByName("ID_GOST")->Value().toLongLong());
}

TEST_F(MasterLinkTest, CopiesNameTheirDepartmentThroughTheLookup) {
  db.Exec("INSERT INTO Podrazdeleniya (ID_Podrazdeleniya, Name_Podrazdeleniya) VALUES (7, 'Отдел главного технолога')");
  // Department 7 exists, 99 does not and the third is NULL, so only the first copy gets a name
  // from the lookup; the others show empty text instead of failing.
  db.Exec("INSERT INTO Vydacha_Kopiy (ID_GOST, ID_Podrazdeleniya, Nomer_Ekzemplyara) VALUES (?, 7, 1), (?, 99, 2), (?, NULL, 3)",
          {first, first, first});
  auto departments = Open("Podrazdeleniya", "Name_Podrazdeleniya ASC");
  auto copies = CopiesNamingTheirDepartment(departments.get());
  copies->SetIndexFieldNames("ID_GOST ASC; Nomer_Ekzemplyara ASC");
  copies->SetMasterSource(&cardSource);
  copies->SetMasterFields("ID_GOST");
  copies->Open();
  EXPECT_EQ(Names(*copies, "Podrazdelenie"), QStringList({"Отдел главного технолога", "", ""}));
  copies->Edit();
  copies->FieldByName("ID_Podrazdeleniya")->SetValue(7);
  // Moving on ends the edit of the first copy. The second one then changes from the unknown 99 to
  // 7.
  copies->Next();
  copies->Edit();
  copies->FieldByName("ID_Podrazdeleniya")->SetValue(7);
  // The name follows the new key at once, before the row is posted.
  EXPECT_EQ(copies->FieldByName("Podrazdelenie")->DisplayText(), "Отдел главного технолога");
  copies->Post();
  EXPECT_EQ(db.Exec("SELECT ID_Podrazdeleniya FROM Vydacha_Kopiy WHERE Nomer_Ekzemplyara=2").toInt(), 7);
}

TEST_F(MasterLinkTest, ADetailWhoseRereadFailedStillFollowsTheCard) {
  // With the table gone from the store every reread fails. It is not put back, so the rows shown
  // after the moves below come from those already read.
  db.Exec("ALTER TABLE Izmeneniya RENAME TO Izmeneniya_away");
  EXPECT_THROW(amendments->Requery(), EDatabaseError);
  EXPECT_THROW(amendments->Refresh(), EDatabaseError);
  cards->Next();
  EXPECT_EQ(Texts(), QStringList({"другое"}));
  cards->Prior();
  EXPECT_EQ(Texts(), QStringList({"первое", "второе"}));
}

TEST_F(MasterLinkTest, EachCardShowsItsRowsWhateverTheDirectionAndSpreadOfTheKeys) {
  // A key far from the others, so that the runs are found by search as well as by table.
  db.Exec("INSERT INTO GOST (ID_GOST, Name_GOST, Opisanie_GOST, ID_Sostoyanie_GOST) VALUES (900000000, 'В', 'Н', 1)");
  AddAmendment(900000000, 1, "дальнее");
  amendments->Requery();
  const QStringList expected = {"первое", "второе", "|", "другое", "|", "дальнее"};
  // Walks the cards from first to last and joins their detail rows, with a bar between cards.
  const auto everyCard = [&](TADOTable& details) {
    QStringList seen;
    for (cards->First(); !cards->Eof(); cards->Next()) {
      if (!seen.isEmpty()) seen << "|";
      seen << Names(details, "Opisanie_Izmeneniya");
    }
    return seen;
  };
  cards->Requery();
  EXPECT_EQ(everyCard(*amendments), expected) << "read again";
  for (const char* order : {"ID_GOST ASC; Nomer_Izmeneniya ASC", "ID_GOST DESC; Nomer_Izmeneniya ASC"}) {
    cards->Requery();
    // Declared before the details opened on it, so it is destroyed after them.
    TDataSource source;
    source.SetDataSet(cards.get());
    auto opened = Open("Izmeneniya", order, &source);
    EXPECT_EQ(everyCard(*opened), expected) << "opened with " << order;
    // The same order is reached in two ways, by opening with it and by sorting an open table
    // again. Turning the key's direction must not change what one card shows, as the numbers still
    // ascend.
    amendments->SetIndexFieldNames(order);
    EXPECT_EQ(everyCard(*amendments), expected) << "sorted again by " << order;
  }
}

// Esc on the card touches no amendment: one the store cannot save stays pending as typed.
TEST_F(MasterLinkTest, CancellingTheCardLeavesAnAmendmentThatCannotBeSavedPending) {
  // The card must enter editing before the amendment does: Edit on the card settles the detail and
  // would post the amendment.
  cards->Edit();
  cards->FieldByName("Papka_GOST")->SetAsString("9");
  amendments->Edit();
  amendments->FieldByName("Opisanie_Izmeneniya")->SetAsString("исправлено");
  db.Exec("ALTER TABLE Izmeneniya RENAME TO Izmeneniya_away");
  EXPECT_NO_THROW(cards->Cancel());
  EXPECT_EQ(cards->State(), dsBrowse);
  EXPECT_EQ(cards->FieldByName("Papka_GOST")->AsString(), "1");
  EXPECT_EQ(amendments->State(), dsEdit);
  EXPECT_EQ(amendments->FieldByName("Opisanie_Izmeneniya")->AsString(), "исправлено");
  // Unlike Cancel, a move has to save the amendment first; the renamed table makes that fail, so
  // the card stays where it is.
  EXPECT_THROW(cards->Next(), EDatabaseError);
  EXPECT_EQ(cards->RecNo(), 1);
}
