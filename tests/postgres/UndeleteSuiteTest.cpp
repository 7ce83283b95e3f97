// A deleted card comes back, on every store alike, with the rows it had when it was deleted,
// their keys and values exactly as stored, in one transaction recorded as restored; a key
// taken meanwhile restores nothing and records nothing.
#include "CardIndexNames.h"
#include "ChangeHistory.h"
#include "DeletedCards.h"
#include "Exceptions.h"
#include "StoreUnderTest.h"
#include "TableDefinitions.h"
#include "Undelete.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {
using namespace dbname;

// Each test runs on a store of its own, of the kind its parameter names. The helpers insert rows
// with plain SQL, while deletions go through a table handle that was given the change history,
// because ReadDeletedCards and UndeleteCard are tested on what that history holds.
class UndeleteTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The store must be declared before the connection. The connection is opened from the store's
  // connection string, and members are destroyed in reverse order, so it closes before the store
  // goes.
  std::unique_ptr<StoreUnderTest> store = MakeStoreUnderTest(GetParam());
  std::unique_ptr<TStoreConnection> connection = OpenStoreConnection(store->ConnectionString());
  qlonglong department = 0;

  void SetUp() override {
    store->Exec(R"(INSERT INTO "Podrazdeleniya" ("Name_Podrazdeleniya") VALUES ('ОГК'))");
    department = Last(Podrazdeleniya, ID_Podrazdeleniya);
  }
  // Takes the highest key as that of the row just inserted, so it must be called straight after
  // the insert. On an empty table the maximum is Null and the result 0.
  qlonglong Last(const QString& table, const QString& key) const {
    return store->Exec(QStringLiteral(R"(SELECT max("%1") FROM "%2")").arg(key, table)).toLongLong();
  }
  // The date is a QVariant so that a test can store something other than a date in its column. The
  // fixed title and the folder '3' are values that tests below compare with or change.
  qlonglong AddCard(const QString& name, const QVariant& date = QDateTime(QDate(1995, 8, 8), QTime(0, 0), Qt::UTC)) {
    store->Exec(R"(INSERT INTO "GOST" ("Name_GOST", "Opisanie_GOST", "Klassifikator_GOST", "Papka_GOST",
                   "ID_Sostoyanie_GOST", "Data_GOST", "Kod_OKP") VALUES (?, 'Общие требования', 'Т52', '3', 2, ?, '00 1234'))",
                {name, date});
    return Last(GOST, ID_GOST);
  }
  // The number is also the day in March 2001, so it must lie between 1 and 31 for the date to be
  // valid.
  qlonglong AddAmendment(qlonglong card, int number) {
    store->Exec(R"(INSERT INTO "Izmeneniya" ("ID_GOST", "Data_Izmeneniya", "Nomer_Izmeneniya", "Opisanie_Izmeneniya")
                   VALUES (?, ?, ?, 'Изменение'))",
                {card, QDateTime(QDate(2001, 3, number), QTime(0, 0), Qt::UTC), number});
    return Last(Izmeneniya, ID_Izmeneniya);
  }
  // As with amendments, the copy number doubles as the day, here in April 2002, so it must lie
  // between 1 and 30. The copy goes to the department that SetUp inserted.
  qlonglong AddCopy(qlonglong card, int copy) {
    store->Exec(R"(INSERT INTO "Vydacha_Kopiy" ("ID_GOST", "ID_Podrazdeleniya", "Data_Vydachi", "Nomer_Ekzemplyara")
                   VALUES (?, ?, ?, ?))",
                {card, department, QDateTime(QDate(2002, 4, copy), QTime(0, 0), Qt::UTC), copy});
    return Last(Vydacha_Kopiy, ID_Vydachi);
  }
  // The row `key` of `table` as stored, each value with its kind; empty when there is none.
  QStringList Row(const QString& table, qlonglong key) const {
    const QVector<TStoreColumn> columns = connection->Columns(table);
    QVector<QVariant> values(columns.size());
    if (!connection->ReadRow(table, columns, key, values)) return {};
    QStringList row;
    // The type name stands beside the text so that a changed kind shows up even when the text is
    // the same: the number 2 and the text "2" give different entries.
    for (const QVariant& v : values) row << QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString());
    return row;
  }
  // Deletes the row `key` of `table` through a handle recording it, as a window deletes.
  void Delete(const QString& table, qlonglong key) const {
    const QVector<TStoreColumn> columns = connection->Columns(table);
    const auto handle = connection->OpenTable(table, columns, ChangeHistoryOf(TableDefinitionOf(table)));
    QVector<QVariant> values(columns.size());
    // ASSERT_TRUE returns from this helper alone, which is why the helper must return void. The
    // calling test goes on, already marked as failed.
    ASSERT_TRUE(handle->ReadRow(key, values));
    handle->Delete(key, values);
  }
  // The keys of `table` whose rows were recorded as restored.
  QVariantList Restored(const QString& table) const {
    // The history is asked for the entries whose kind is a restore, and the table is filtered
    // here. Prepending turns the order in which the entries were read around.
    QVariantList keys;
    for (const THistoryEntry& e : ReadHistoryEntries(*connection, historycolumn::Vid, ChangeKindWord(TChangeKind::Restored)))
      if (e.table == table) keys.prepend(e.key);
    return keys;
  }
};

// Deleting the card leaves its amendments and copies in their tables, so `later` and `laterCopy`
// can still be deleted after it. The restore has to bring those two back and leave alone `kept`
// and `copy`, which never went, and `gone`, which went too early.
TEST_P(UndeleteTest, TheCardComesBackWithTheAmendmentsAndCopiesItHadWhenDeletedWithTheirKeysAndValues) {
  AddCard("ГОСТ 1");
  const qlonglong card = AddCard("ГОСТ 2.105-95");
  const qlonglong gone = AddAmendment(card, 1), kept = AddAmendment(card, 2), later = AddAmendment(card, 3);
  const qlonglong copy = AddCopy(card, 1), laterCopy = AddCopy(card, 2);
  Delete(Izmeneniya, gone);  // before the card: not part of it when it was deleted
  // The rows are read while they are all still stored; after the deletions there would be nothing
  // to compare with.
  const QStringList cardRow = Row(GOST, card), keptRow = Row(Izmeneniya, kept), laterRow = Row(Izmeneniya, later),
                    copyRow = Row(Vydacha_Kopiy, copy), laterCopyRow = Row(Vydacha_Kopiy, laterCopy);
  // The second taken off lets a deletion time cut to whole seconds pass. At 10:00:05.7 the bound
  // is 10:00:04.7, and a stored 10:00:05 still lies after it.
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
  Delete(GOST, card);
  Delete(Izmeneniya, later);
  Delete(Vydacha_Kopiy, laterCopy);

  const QVector<TDeletedCard> deleted = ReadDeletedCards(*connection);
  ASSERT_EQ(deleted.size(), 1);
  EXPECT_EQ(deleted[0].key, card);
  EXPECT_EQ(deleted[0].designation, "ГОСТ 2.105-95");
  EXPECT_EQ(deleted[0].title, "Общие требования");
  EXPECT_EQ(deleted[0].account, "tester");
  EXPECT_GE(deleted[0].deletedUtc, before);
  EXPECT_LE(deleted[0].deletedUtc, QDateTime::currentDateTimeUtc());

  const TUndeletedCard restored = UndeleteCard(*connection, card);
  EXPECT_EQ(restored.designation, "ГОСТ 2.105-95");
  // Two are `kept` and `later`: the count covers the amendments the card has again, not just those
  // that had to be put back.
  EXPECT_EQ(restored.amendments, 2);
  EXPECT_EQ(restored.copies, 2);
  EXPECT_EQ(Row(GOST, card), cardRow);
  EXPECT_EQ(Row(Izmeneniya, kept), keptRow);
  EXPECT_EQ(Row(Izmeneniya, later), laterRow);
  EXPECT_EQ(Row(Vydacha_Kopiy, copy), copyRow);
  EXPECT_EQ(Row(Vydacha_Kopiy, laterCopy), laterCopyRow);
  EXPECT_EQ(Row(Izmeneniya, gone), QStringList()) << "deleted before the card, it stays deleted";
  EXPECT_EQ(Restored(GOST), QVariantList{card});
  // Only `later` is recorded as restored, since `kept` never left the table. The same holds for
  // the two copies in the next line.
  EXPECT_EQ(Restored(Izmeneniya), QVariantList{later});
  EXPECT_EQ(Restored(Vydacha_Kopiy), QVariantList{laterCopy});
  EXPECT_TRUE(ReadDeletedCards(*connection).isEmpty());

  // The key is left empty so that the store chooses it. The row was put back under an explicit
  // key, and the store's own numbering must still go on above it.
  QVector<QVariant> values{QVariant(), QStringLiteral("ГОСТ 3")};
  const qint64 next = connection->Insert(GOST, {{ID_GOST, {}, true}, {Name_GOST, {}}}, values);
  EXPECT_GT(next, card) << "the store hands out no restored key again";
}

// Each round takes one of the two keys the restore needs, expects a refusal that names it, and
// frees it again. The rounds share one deleted card, so a round that left something behind would
// spoil the next.
TEST_P(UndeleteTest, AKeyTakenMeanwhileIsNamedAndNothingIsRestoredOrRecorded) {
  const qlonglong card = AddCard("ГОСТ 7");
  const qlonglong copy = AddCopy(card, 1);
  Delete(GOST, card);
  Delete(Vydacha_Kopiy, copy);
  const qlonglong other = AddCard("ГОСТ 8");
  struct Taken {
    QString table, take, free;
    qlonglong key;
  };
  // In the first case the card's own key is free and only its copy is blocked, so a restore not
  // undone as a whole would leave ГОСТ 7 behind. In the second case another card is moved onto the
  // card's key.
  const Taken cases[] = {
      {Vydacha_Kopiy, R"(INSERT INTO "Vydacha_Kopiy" ("ID_Vydachi", "ID_GOST", "Nomer_Ekzemplyara") VALUES (?, ?, 9))",
       R"(DELETE FROM "Vydacha_Kopiy" WHERE "ID_Vydachi" = ?)", copy},
      {GOST, R"(UPDATE "GOST" SET "ID_GOST" = ? WHERE "ID_GOST" = ?)", R"(UPDATE "GOST" SET "ID_GOST" = ? WHERE "ID_GOST" = ?)",
       card},
  };
  for (const Taken& c : cases) {
    SCOPED_TRACE(c.table.toStdString());
    // The same two values fit both statements: the INSERT reads them as the key of the copy and
    // its card, the UPDATE as the new key and the old one.
    store->Exec(c.take, {c.key, other});
    try {
      UndeleteCard(*connection, card);
      ADD_FAILURE() << "restored over a taken key";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("key %1 of the table %2").arg(c.key).arg(c.table))) << e.Message().toStdString();
    }
    EXPECT_EQ(store->Exec(R"(SELECT count(*) FROM "GOST" WHERE "Name_GOST" = 'ГОСТ 7')").toInt(), 0);
    // The row that blocks the key carries the number 9, so a count of copies numbered 1 finds
    // nothing but a wrongly restored one.
    EXPECT_EQ(store->Exec(R"(SELECT count(*) FROM "Vydacha_Kopiy" WHERE "Nomer_Ekzemplyara" = 1)").toInt(), 0);
    EXPECT_TRUE(Restored(GOST).isEmpty());
    EXPECT_TRUE(Restored(Vydacha_Kopiy).isEmpty());
    ASSERT_EQ(ReadDeletedCards(*connection).size(), 1) << "the card is still there to restore";
    // For the card, `other` gets its own key back; for the copy, the blocking row is deleted.
    store->Exec(c.free, c.table == GOST ? QVariantList{other, card} : QVariantList{copy});
  }
  // With both keys free the same call succeeds, which shows that the refusals did not use up the
  // deletion.
  UndeleteCard(*connection, card);
  EXPECT_EQ(store->Exec(R"(SELECT "Nomer_Ekzemplyara" FROM "Vydacha_Kopiy" WHERE "ID_Vydachi" = ?)", {copy}).toInt(), 1);
}

TEST_P(UndeleteTest, OnlyTheLatestDeletionCountsAndACardNotDeletedIsRefused) {
  const qlonglong card = AddCard("ГОСТ 9");
  Delete(GOST, card);
  UndeleteCard(*connection, card);
  EXPECT_TRUE(ReadDeletedCards(*connection).isEmpty()) << "a restore means the card is no longer deleted";
  // The latest entry about the card is now its restore, so there is no deletion left to undo.
  EXPECT_THROW(UndeleteCard(*connection, card), EDatabaseError);
  // The folder changes from '3' to '8' between the two deletions, so the value that comes back
  // tells which of them was used.
  store->Exec(R"(UPDATE "GOST" SET "Papka_GOST" = '8' WHERE "ID_GOST" = ?)", {card});
  Delete(GOST, card);
  const QVector<TDeletedCard> deleted = ReadDeletedCards(*connection);
  ASSERT_EQ(deleted.size(), 1) << "deleted twice, it is listed once";
  UndeleteCard(*connection, card);
  EXPECT_EQ(store->Exec(R"(SELECT "Papka_GOST" FROM "GOST" WHERE "ID_GOST" = ?)", {card}).toString(), "8")
      << "the values of the latest deletion come back";
  // No card ever had this key, which is a different refusal from that of a card already restored.
  EXPECT_THROW(UndeleteCard(*connection, card + 100), EDatabaseError);
}

// SQLite lets a column hold a value of another type than the declared one. The query returns the
// storage type together with the text, so a value turned into a date or a number on the way would
// be noticed.
TEST_P(UndeleteTest, AValueTheProgramDidNotWriteComesBackVerbatim) {
  if (store->IsServer()) GTEST_SKIP() << "a timestamp column of the server holds no text";
  const qlonglong card = AddCard("ГОСТ 1", QStringLiteral("до 2025 г."));
  Delete(GOST, card);
  UndeleteCard(*connection, card);
  EXPECT_EQ(store->Exec(R"(SELECT typeof("Data_GOST") || ':' || "Data_GOST" FROM "GOST" WHERE "ID_GOST" = ?)", {card}).toString(),
            "text:до 2025 г.");
}

TEST_P(UndeleteTest, ACardIndexKeepingNoTableOfChangesHasNoDeletedCard) {
  Delete(GOST, AddCard("ГОСТ 1"));
  store->Exec(R"(DROP TABLE "Istoriya_Izmeneniy")");
  // A new connection is opened after the table is dropped, so nothing that the fixture's
  // connection learned about the store earlier can play a part.
  EXPECT_TRUE(ReadDeletedCards(*OpenStoreConnection(store->ConnectionString())).isEmpty());
}

// The parameter serves as the test's name suffix too, so a new store name may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, UndeleteTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return info.param; });
}  // namespace
