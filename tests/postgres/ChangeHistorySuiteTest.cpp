// Every write of a clerk's table is recorded in the table of changes in its own transaction,
// by every store alike: what changed, before and after as stored, who, where and when; a
// refused write records nothing.
#include "ChangeEntry.h"
#include "ChangeHistory.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "StoreUnderTest.h"
#include "TableFields.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {
// Drives the data sets through inserts, edits and deletes, then reads the table of changes back
// and compares it entry by entry. Rows a test needs beforehand are written by plain SQL, through
// AddCard or the store's Exec, which leaves no entry, so the expected counts cover the data sets'
// writes alone. Entries must be called after the writes, since it takes a snapshot, and the tests
// then address its result by position. The whole suite runs once for each store named at the end.
QDateTime Utc(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC); }

using Entry = ChangeEntry;

// GoogleTest builds a new fixture for each test and parameter, so a test starts with its own store
// object. Data sets opened by a test are its locals and are gone before the store is destroyed.
class ChangeHistoryTest : public ::testing::TestWithParam<std::string> {
 protected:
  std::unique_ptr<StoreUnderTest> store = MakeStoreUnderTest(GetParam());

  // Returns an open data set that the caller owns. The fields are declared before Open, and the
  // tests then reach them by column name.
  std::unique_ptr<TADOTable> Open(const QString& table) {
    auto ds = std::make_unique<TADOTable>();
    ds->ConnectionString = store->ConnectionString();
    DeclareTableFields(ds.get(), table);
    ds->Open();
    return ds;
  }
  // Goes round the data sets, so the new card has no entry of its own. The key is found as the
  // largest one, which is right only while nothing else inserts cards. The date is a variant so
  // that a test can also pass text that is no date.
  qlonglong AddCard(const QString& name, const QVariant& date = {}) {
    store->Exec(R"(INSERT INTO "GOST" ("Name_GOST", "ID_Sostoyanie_GOST", "Data_GOST") VALUES (?, 1, ?))", {name, date});
    return store->Exec(R"(SELECT max("ID_GOST") FROM "GOST")").toLongLong();
  }
  // Every entry in the order it was written.
  std::vector<Entry> Entries() {
    // No order is set here: the tests index the entries, so they rely on this table being walked
    // in the order of writing.
    TADOTable history;
    history.ConnectionString = store->ConnectionString();
    history.TableName = historycolumn::Table;
    history.Open();
    std::vector<Entry> entries;
    for (history.First(); !history.Eof(); history.Next()) {
      // Reads the row the table stands on at the time of the call, so it serves only inside the
      // loop, before Next.
      const auto text = [&](const QString& f) { return history.FieldByName(f)->AsString(); };
      // The values are matched to the members of the entry by position alone. The card stays a
      // variant, unlike the key, so that an entry belonging to no card shows null and not 0.
      entries.push_back({text(historycolumn::Tablitsa), history.FieldByName(historycolumn::Klyuch)->Value().toLongLong(),
                         history.FieldByName(historycolumn::ID_GOST)->Value(), text(historycolumn::Vid),
                         text(historycolumn::Polzovatel), text(historycolumn::Rabochee_Mesto),
                         history.FieldByName(historycolumn::Vremya)->Value().toDateTime(),
                         DecodedChanges(text(historycolumn::Znacheniya))});
    }
    return entries;
  }
};

TEST_P(ChangeHistoryTest, AnAddedChangedAndDeletedCardIsRecordedWithItsValuesAsStored) {
  // Lower bound for the recorded times, taken a second early and cut to the whole second when
  // compared. A test starting at 10:00:05.700 gets the bound 10:00:04.000, so an entry stored as
  // 10:00:05 without milliseconds still passes.
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
  auto cards = Open("GOST");
  cards->Append();
  cards->FieldByName("Name_GOST")->SetAsString("ГОСТ 2.105-95");
  cards->FieldByName("ID_Sostoyanie_GOST")->SetValue(1);
  cards->FieldByName("Data_GOST")->SetValue(Utc(1995, 8, 8));
  cards->Post();
  // Read after Post, when the data set must already hold the key the store gave the new row.
  const qlonglong key = cards->FieldByName("ID_GOST")->Value().toLongLong();

  // Edit and the later Delete act on the row just posted, without any search for it. The name is
  // left alone here so that its absence from the second entry can be checked.
  cards->Edit();
  cards->FieldByName("Opisanie_GOST")->SetAsString("Общие требования к текстовым документам");
  cards->FieldByName("ID_Sostoyanie_GOST")->SetValue(3);
  cards->FieldByName("Data_GOST")->SetValue(Utc(1996, 7, 1));
  cards->Post();
  cards->Delete();

  const std::vector<Entry> entries = Entries();
  // Stops the test on a wrong count, because the checks below index the entries directly.
  ASSERT_EQ(entries.size(), 3u);
  for (const Entry& e : entries) {
    EXPECT_EQ(e.table, "GOST");
    EXPECT_EQ(e.key, key);
    // A card's own entry names the card itself, so both numbers agree.
    EXPECT_EQ(e.card.toLongLong(), key);
    EXPECT_EQ(e.account, "tester");
    EXPECT_EQ(e.workstation, WorkstationName());
    EXPECT_GE(e.time, before.addMSecs(-before.time().msec()));
    EXPECT_LE(e.time, QDateTime::currentDateTimeUtc());
  }
  EXPECT_EQ(entries[0].kind, ChangeKindWord(TChangeKind::Added));
  EXPECT_EQ(entries[0].changes.size(), cards->Fields().size()) << "an added row records every value";
  EXPECT_EQ(entries[0].Of("ID_GOST").after.toLongLong(), key);
  EXPECT_EQ(entries[0].Of("Name_GOST").after, "ГОСТ 2.105-95");
  EXPECT_EQ(entries[0].Of("Data_GOST").after.toDateTime(), Utc(1995, 8, 8));
  EXPECT_TRUE(entries[0].Of("Opisanie_GOST").after.isNull());

  EXPECT_EQ(entries[1].kind, ChangeKindWord(TChangeKind::Changed));
  // Lists compare in order, so this fixes the sequence of the columns as well as the set, and the
  // untouched name must be missing.
  EXPECT_EQ(entries[1].Columns(), QStringList({"Opisanie_GOST", "ID_Sostoyanie_GOST", "Data_GOST"}));
  EXPECT_TRUE(entries[1].Of("Opisanie_GOST").before.isNull());
  EXPECT_EQ(entries[1].Of("Opisanie_GOST").after, "Общие требования к текстовым документам");
  EXPECT_EQ(entries[1].Of("ID_Sostoyanie_GOST").before.toInt(), 1);
  EXPECT_EQ(entries[1].Of("ID_Sostoyanie_GOST").after.toInt(), 3);
  EXPECT_EQ(entries[1].Of("Data_GOST").before.toDateTime(), Utc(1995, 8, 8));
  EXPECT_EQ(entries[1].Of("Data_GOST").after.toDateTime(), Utc(1996, 7, 1));

  EXPECT_EQ(entries[2].kind, ChangeKindWord(TChangeKind::Deleted));
  EXPECT_EQ(entries[2].changes.size(), cards->Fields().size()) << "a delete records every column";
  EXPECT_EQ(entries[2].Of("Opisanie_GOST").before, "Общие требования к текстовым документам");
  EXPECT_EQ(entries[2].Of("Name_GOST").before, "ГОСТ 2.105-95");
  // Stricter than isNull: a deleted row has no value afterwards at all, whereas a stored null
  // could still be a valid variant.
  EXPECT_FALSE(entries[2].Of("Name_GOST").after.isValid());
}

// Three data sets write in turn, so the expected order is amendment added, copy added, copy
// changed, amendment deleted, department changed. The card and the department are prepared by SQL
// and do not count.
TEST_P(ChangeHistoryTest, AnAmendmentACopyAndADepartmentNameWhatTheyBelongTo) {
  const qlonglong card = AddCard("ГОСТ 1");
  store->Exec(R"(INSERT INTO "Podrazdeleniya" ("Name_Podrazdeleniya") VALUES ('ОГК'))");
  const qlonglong department = store->Exec(R"(SELECT max("ID_Podrazdeleniya") FROM "Podrazdeleniya")").toLongLong();
  auto amendments = Open("Izmeneniya");
  amendments->Append();
  amendments->FieldByName("ID_GOST")->SetValue(card);
  amendments->FieldByName("Nomer_Izmeneniya")->SetValue(2);
  amendments->Post();
  auto copies = Open("Vydacha_Kopiy");
  copies->Append();
  copies->FieldByName("ID_GOST")->SetValue(card);
  copies->FieldByName("ID_Podrazdeleniya")->SetValue(department);
  copies->FieldByName("Nomer_Ekzemplyara")->SetValue(4);
  copies->Post();
  copies->Edit();
  copies->FieldByName("Nomer_Ekzemplyara")->SetValue(5);
  copies->Post();
  amendments->Delete();
  auto departments = Open("Podrazdeleniya");
  // Edits the row the data set stands on after Open. The key check on the last entry proves that
  // it was the department inserted above.
  departments->Edit();
  departments->FieldByName("Name_Podrazdeleniya")->SetAsString("Отдел главного конструктора");
  departments->Post();

  const std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 5u);
  // Counts the amendments left. With none there, the card named by the delete's entry cannot come
  // from the row itself any more.
  const qlonglong amendment = store->Exec(R"(SELECT count(*) FROM "Izmeneniya")").toLongLong();
  EXPECT_EQ(amendment, 0);
  EXPECT_EQ(entries[0].table, "Izmeneniya");
  EXPECT_EQ(entries[0].card.toLongLong(), card);
  EXPECT_EQ(entries[0].Of("Nomer_Izmeneniya").after.toInt(), 2);
  EXPECT_EQ(entries[1].table, "Vydacha_Kopiy");
  EXPECT_EQ(entries[1].card.toLongLong(), card);
  EXPECT_EQ(entries[2].Columns(), QStringList{"Nomer_Ekzemplyara"});
  EXPECT_EQ(entries[2].Of("Nomer_Ekzemplyara").before.toInt(), 4);
  EXPECT_EQ(entries[2].Of("Nomer_Ekzemplyara").after.toInt(), 5);
  EXPECT_EQ(entries[2].key, entries[1].key);
  EXPECT_EQ(entries[3].table, "Izmeneniya");
  EXPECT_EQ(entries[3].kind, ChangeKindWord(TChangeKind::Deleted));
  EXPECT_EQ(entries[3].key, entries[0].key);
  EXPECT_EQ(entries[3].card.toLongLong(), card) << "a deleted amendment still names its card";
  EXPECT_EQ(entries[4].table, "Podrazdeleniya");
  EXPECT_EQ(entries[4].key, department);
  // A department belongs to no card, and the entry says so with null.
  EXPECT_TRUE(entries[4].card.isNull());
  EXPECT_EQ(entries[4].Of("Name_Podrazdeleniya").before, "ОГК");
  EXPECT_EQ(entries[4].Of("Name_Podrazdeleniya").after, "Отдел главного конструктора");
}

TEST_P(ChangeHistoryTest, AForeignValueIsRecordedVerbatimOnlyWhenItsRowIsDeleted) {
  if (store->IsServer()) GTEST_SKIP() << "a timestamp column of the server holds no text";
  // Puts text into the date column, which SQLite accepts; this is the value the data set later has
  // to carry through.
  const qlonglong key = AddCard("ГОСТ 1", QStringLiteral("до 2025 г."));
  auto cards = Open("GOST");
  cards->Edit();
  cards->FieldByName("Name_GOST")->SetAsString("ГОСТ 1-2020");
  cards->Post();
  cards->Delete();

  const std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Columns(), QStringList{"Name_GOST"}) << "the foreign date left untouched is not recorded";
  EXPECT_EQ(entries[1].key, key);
  // The type is checked apart from the text, so a value turned into a date on the way would be
  // noticed.
  EXPECT_EQ(entries[1].Of("Data_GOST").before.typeId(), QMetaType::QString);
  EXPECT_EQ(entries[1].Of("Data_GOST").before, "до 2025 г.");
}

// A designation as long as its column and blanks beyond: the server keeps it without them.
TEST_P(ChangeHistoryTest, AValueTheStoreKeepsOtherwiseThanTypedIsRecordedAsStored) {
  const QString full = QStringLiteral("ГОСТ Р 12345.678-202");
  ASSERT_EQ(full.size(), 20);
  // Asks the store what it really holds, so the test need not say which form each store keeps.
  // There is only one row, hence no condition.
  const auto stored = [&] { return store->Exec(R"(SELECT "Name_GOST" FROM "GOST")").toString(); };
  auto cards = Open("GOST");
  cards->Append();
  // Types 22 characters: the 20 of the designation and two blanks.
  cards->FieldByName("Name_GOST")->SetAsString(full + QStringLiteral("  "));
  cards->FieldByName("ID_Sostoyanie_GOST")->SetValue(1);
  cards->Post();
  // Must be read before the next Post overwrites it, as it is also the expected value before the
  // second change.
  const QString added = stored();
  cards->Edit();
  // Keeps 19 characters and adds "1 ", which gives 21: a designation ending in 201 and one blank.
  cards->FieldByName("Name_GOST")->SetAsString(full.left(19) + QStringLiteral("1 "));
  cards->Post();
  const QString changed = stored();

  const std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Of("Name_GOST").after, added);
  EXPECT_EQ(entries[1].Of("Name_GOST").before, added);
  EXPECT_EQ(entries[1].Of("Name_GOST").after, changed);
  EXPECT_EQ(cards->FieldByName("Name_GOST")->AsString(), changed);
}

TEST_P(ChangeHistoryTest, ARefusedSaveOrDeleteRecordsNothing) {
  const qlonglong key = AddCard("ГОСТ 1");
  auto cards = Open("GOST");
  // Changes the row behind the data set after it was loaded, so the following Post meets a row
  // that is no longer the one it read.
  store->Exec(R"(UPDATE "GOST" SET "Opisanie_GOST" = 'чужое' WHERE "ID_GOST" = ?)", {key});
  cards->Edit();
  cards->FieldByName("Opisanie_GOST")->SetAsString("моё");
  EXPECT_THROW(cards->Post(), EDatabaseError);
  // Drops the refused edit, so that Delete starts from a data set that is not editing.
  cards->Cancel();
  store->Exec(R"(UPDATE "GOST" SET "Name_GOST" = 'ГОСТ 2' WHERE "ID_GOST" = ?)", {key});
  EXPECT_THROW(cards->Delete(), EDatabaseError);
  EXPECT_TRUE(Entries().empty());
}

TEST_P(ChangeHistoryTest, SavesThroughTwoConnectionsAreRecordedInTheOrderTheyWereStored) {
  AddCard("ГОСТ 1");
  auto first = Open("GOST");
  auto second = Open("GOST");
  for (int round = 0; round < 3; ++round)
    for (TADOTable* cards : {first.get(), second.get()}) {
      // Fetches what the other data set has just saved; without it the row would be stale and Post
      // refused, as in the test above.
      cards->Refresh();
      cards->Edit();
      cards->FieldByName("Kod_OKP")->SetAsString(QStringLiteral("%1-%2").arg(round).arg(cards == first.get() ? 1 : 2));
      cards->Post();
    }
  const std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 6u);
  // Starts empty, which as text equals the unset code the first save finds.
  QVariant previous;
  for (size_t i = 0; i < entries.size(); ++i) {
    const TColumnChange change = entries[i].Of("Kod_OKP");
    // Rebuilds the value from the position: entry 3 gives 3 / 2 = 1 and 3 % 2 + 1 = 2, so "1-2",
    // the second data set in round 1.
    EXPECT_EQ(change.after, QStringLiteral("%1-%2").arg(i / 2).arg(i % 2 + 1));
    EXPECT_EQ(change.before.toString(), previous.toString()) << "each save follows the one stored before it";
    previous = change.after;
  }
}

// The same string selects the store and becomes the test's name suffix, so it may hold only
// characters GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(Stores, ChangeHistoryTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return info.param; });
}  // namespace
