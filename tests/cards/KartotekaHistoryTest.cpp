/*
 * Edits, inserts and deletes cards through the window and then reads the table of changes to see
 * what was recorded. The fixture opens the window over three cards, and Entries turns the stored
 * rows into ChangeEntry values for comparison. Successful saves and deletes must leave one entry
 * each, while a refused date or a declined delete must leave none. The last test uses the plain
 * fixture instead, since it has to drop the table of changes before the window opens.
 */
#include "ChangeEntry.h"
#include "ChangeHistory.h"
#include "KartotekaFixture.h"

// What a clerk does in the card index window is recorded once per save, with the values
// before and after as stored; what the window refuses records nothing.

using Entry = ChangeEntry;

class KartotekaHistoryTest : public KartotekaTest {
 protected:
  TKartoteka* w = nullptr;
  void SetUp() override {
    KartotekaTest::SetUp();
    w = OpenOver({"ГОСТ 12.1", "ГОСТ 2.105", "ISO 9001"});
    ASSERT_NE(w, nullptr);
  }
  // Reads kind, table and values in three queries with the same ORDER BY, so index i means the
  // same record in all three lists. The tests rely on this order too: entries[0] is the row with
  // the lowest ID_Zapisi.
  std::vector<Entry> Entries() const {
    const QString order = QStringLiteral(" FROM Istoriya_Izmeneniy ORDER BY ID_Zapisi");
    const QVariantList kinds = db->Column(QStringLiteral("SELECT Vid") + order);
    const QVariantList tables = db->Column(QStringLiteral("SELECT Tablitsa") + order);
    const QVariantList values = db->Column(QStringLiteral("SELECT Znacheniya") + order);
    std::vector<Entry> entries;
    for (qsizetype i = 0; i < kinds.size(); ++i)
      entries.push_back({.table = tables[i].toString(), .kind = kinds[i].toString(), .changes = DecodedChanges(values[i].toString())});
    return entries;
  }
};

// Four editors are typed into or corrected, but only three saves succeed: title, corrected date
// and folder. The date after the refusal must have NULL as its value before, which shows that the
// refused text left no trace.
TEST_F(KartotekaHistoryTest, EachSavedEditorIsRecordedOnceWithItsValueBeforeAndAfter) {
  const QString card = Current(w);
  Retype(w->DBEdit_Opisanie, QStringLiteral("Система стандартов"));
  PressKey(Qt::Key_Tab);
  Retype(w->DBEdit_Data, QStringLiteral("31.13.2020"));  // refused: records nothing
  PressKey(Qt::Key_Tab);
  Retype(w->DBEdit_Data, QStringLiteral("01.02.2020"));
  PressKey(Qt::Key_Tab);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Focused() == "DBEdit_Srok_Deystviya"; }));
  // Leaves the Srok_Deystviya editor, reached by Tab but not changed, so no entry may come from
  // it.
  Retype(w->DBEdit_Papka, QStringLiteral("7"));
  Focus(w->DBEdit_Klassifikator);

  const std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 3u);
  for (const Entry& e : entries) {
    EXPECT_EQ(e.kind, ChangeKindWord(TChangeKind::Changed));
    EXPECT_EQ(e.table, "GOST");
  }
  EXPECT_EQ(entries[0].Columns(), QStringList{"Opisanie_GOST"});
  EXPECT_EQ(entries[0].Of("Opisanie_GOST").before, "Наименование");
  EXPECT_EQ(entries[0].Of("Opisanie_GOST").after, "Система стандартов");
  EXPECT_EQ(entries[1].Columns(), QStringList{"Data_GOST"});
  EXPECT_TRUE(entries[1].Of("Data_GOST").before.isNull());
  EXPECT_EQ(entries[1].Of("Data_GOST").after.toDateTime().date(), QDate(2020, 2, 1));
  EXPECT_EQ(entries[2].Of("Papka_GOST").before, "1");
  EXPECT_EQ(entries[2].Of("Papka_GOST").after, "7");
  EXPECT_EQ(Current(w), card);
}

TEST_F(KartotekaHistoryTest, InsertsTemplateCardIsRecordedAsAddedWithEveryValueStored) {
  Click(w->DBNavigator1, nbInsert);
  const std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, ChangeKindWord(TChangeKind::Added));
  // An added card is recorded with all its fields, those without a value included, which is why
  // Kod_OKP can be looked up below and found null.
  EXPECT_EQ(entries[0].changes.size(), w->ADOTable1->Fields().size());
  EXPECT_EQ(entries[0].Of("Name_GOST").after, "!!! Новая запись !!!");
  EXPECT_EQ(entries[0].Of("Vzamen_GOST").after, " ");
  EXPECT_EQ(entries[0].Of("Data_GOST").after.toDateTime().date(), QDate(1111, 11, 11));
  EXPECT_TRUE(entries[0].Of("Kod_OKP").after.isNull());
}

// The two queued answers serve the navigator's clicks: the first declines, the second deletes.
// Ctrl+Delete finds no answer left, and the card is still expected to go.
TEST_F(KartotekaHistoryTest, ADeleteFromTheNavigatorOrTheListRecordsTheWholeCardAndOneDeclinedNothing) {
  Recorder().confirmDeleteAnswers = {false, true};
  Click(w->DBNavigator1, nbDelete);
  EXPECT_TRUE(Entries().empty()) << "a delete declined is no change";
  // The name has to be taken before the delete, because afterwards the window shows another card.
  const QString first = Current(w);
  Click(w->DBNavigator1, nbDelete);
  Focus(w->DBGrid1);
  PressKey(Qt::Key_Down);
  const QString second = Current(w);
  PressKey(Qt::Key_Delete, Qt::ControlModifier);

  const std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  for (const Entry& e : entries) {
    EXPECT_EQ(e.kind, ChangeKindWord(TChangeKind::Deleted));
    // A deleted card is recorded with the value before for each field, not just its key, so its
    // contents can still be read from the entry.
    EXPECT_EQ(e.changes.size(), w->ADOTable1->Fields().size());
    EXPECT_EQ(e.Of("Papka_GOST").before, "1");
  }
  EXPECT_EQ(entries[0].Of("Name_GOST").before, first);
  EXPECT_EQ(entries[1].Of("Name_GOST").before, second);
}

// Opening the window must create the missing table; the single save that follows then has a place
// to be recorded and gives exactly one row.
TEST_F(KartotekaTest, ACardIndexWithoutATableOfChangesGainsOneWhenItsWindowOpens) {
  AddCard("ГОСТ 1");
  db->Exec("DROP TABLE Istoriya_Izmeneniy");
  TKartoteka* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ADOTable1->RecordCount(), 1);
  Retype(w->DBEdit_Opisanie, QStringLiteral("Другое"));
  PressKey(Qt::Key_Tab);
  EXPECT_EQ(db->Exec("SELECT count(*) FROM Istoriya_Izmeneniy WHERE Tablitsa = 'GOST' AND Vid = 'Izmenenie'").toInt(), 1);
}
