/*
 * Writes small imports into a new test database with WriteImport and reads the outcome back with
 * SQL. In most tests a memory source goes through TJetImport and StreamedTables to become the
 * tables written; the last ones hand over batches of cards through StreamAhead instead. An import
 * is stored whole or not at all: when a row or the reading fails, the caller gets an
 * EDatabaseError and the database keeps the rows, indexes and journal mode it had. The expected
 * keys and counts follow from SampleCardIndex.
 */
#include "CardIndexSample.h"
#include "ChangeHistory.h"
#include "Exceptions.h"
#include "ImportWriter.h"
#include "JetImport.h"
#include "QtPrinting.h"
#include "StreamAhead.h"
#include "StreamedTables.h"
#include "TestDatabase.h"

#include <QFileInfo>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {
class ImportWriterTest : public ::testing::Test {
 protected:
  // Maps and writes `source` into this test's database, dropping the messages the mapping gives.
  QVector<TImportCount> Write(const TMemorySource& source) {
    const TJetImport import(source, [](const QString&) {});
    return WriteImport(db.DatabasePath(), StreamedTables(import));
  }
  TestDatabase db;
};

TEST_F(ImportWriterTest, EveryRowIsWrittenWithItsKeyAndCountsAgree) {
  const QVector<TImportCount> counts = Write(SampleCardIndex());
  const struct {
    const char* table;
    qsizetype rows;
  } expected[] = {{"GOST", 2}, {"Izmeneniya", 2}, {"Vydacha_Kopiy", 2}, {"Sostoyanie", 2}, {"Podrazdeleniya", 2}, {"Kody_OKC", 2}};
  // Counts are compared by position, so the order of the tables is checked as well.
  ASSERT_EQ(counts.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(counts[i].table, QString::fromLatin1(expected[i].table));
    EXPECT_EQ(counts[i].read, expected[i].rows) << expected[i].table;
    EXPECT_EQ(counts[i].written, expected[i].rows) << expected[i].table;
  }
  EXPECT_EQ(db.Column("SELECT ID_GOST FROM GOST ORDER BY 1"), (QVariantList{10, 42}));
  EXPECT_EQ(db.Column("SELECT Slovo_Sostoyaniya FROM Sostoyanie ORDER BY ID_GOST"), (QVariantList{"Действует", "Заменён"}))
      << "the new database's own status words give way to the old ones";
  EXPECT_EQ(db.Column("SELECT ID_GOST || '/' || Nomer_Ekzemplyara || '/' || ID_Podrazdeleniya FROM Vydacha_Kopiy ORDER BY 1"),
            (QVariantList{"10/1/3", "42/2/7"}));
  EXPECT_EQ(db.Exec("SELECT Srok_Deystviya FROM GOST WHERE ID_GOST = 10"), QVariant("2020-02-01 12:30:15"));
  // Kod_OKP must stay text, and the missing Vzamen_GOST must be Null rather than an empty string.
  EXPECT_EQ(db.Exec("SELECT typeof(Kod_OKP) || ' ' || typeof(Vzamen_GOST) FROM GOST WHERE ID_GOST = 10"), QVariant("text null"));
}

// The next key follows the largest imported one: 42 gives 43, 7 gives 8 and 9 gives 10. Gaps, such
// as that between cards 10 and 42, aren't filled.
TEST_F(ImportWriterTest, TheCountersGoOnAfterTheLargestKey) {
  Write(SampleCardIndex());
  const struct {
    const char* insert;
    const char* key;
    int next;
  } cases[] = {{"INSERT INTO GOST (Name_GOST) VALUES ('новый')", "SELECT max(ID_GOST) FROM GOST", 43},
               {"INSERT INTO Podrazdeleniya (Name_Podrazdeleniya) VALUES ('новый')", "SELECT max(ID_Podrazdeleniya) FROM Podrazdeleniya", 8},
               {"INSERT INTO Kody_OKC (Name_KodOKC) VALUES ('новый')", "SELECT max(ID_KodOKC) FROM Kody_OKC", 10}};
  for (const auto& c : cases) {
    db.Exec(c.insert);
    EXPECT_EQ(db.Exec(c.key), QVariant(c.next)) << c.insert;
  }
}

TEST_F(ImportWriterTest, AcceptedOddValuesAreWrittenAsRead) {
  TMemorySource source = SampleCardIndex();
  const QString title(300, QChar(u'ж'));
  // Rows are changed by column position: 2 is Opisanie_GOST and 6 Data_GOST, and in Izmeneniya 1
  // is Data_Izmeneniya, as the queries below show.
  source.tables["GOST"].rows[0][2] = title;
  source.tables["GOST"].rows[0][6] = Utc(1700, 5, 6, 7, 8, 9);
  // A number in a date column stays a number. This one is exact in binary, so its text can be
  // compared digit for digit.
  source.tables["Izmeneniya"].rows[0][1] = -1e9 - 0.25;
  Write(source);
  EXPECT_EQ(db.Exec("SELECT Opisanie_GOST FROM GOST WHERE ID_GOST = 10"), QVariant(title));
  EXPECT_EQ(db.Exec("SELECT Data_GOST FROM GOST WHERE ID_GOST = 10"), QVariant("1700-05-06 07:08:09"));
  EXPECT_EQ(db.Exec("SELECT typeof(Data_Izmeneniya) || ' ' || Data_Izmeneniya FROM Izmeneniya WHERE Nomer_Izmeneniya = 1"),
            QVariant("real -1000000000.25"));
}

TEST_F(ImportWriterTest, ACardIndexThatHoldsCardsIsNotWrittenInto) {
  // One department is enough for a refusal, though there are no cards. The status words a new
  // database starts with don't count as content, or no import could succeed.
  db.Exec("INSERT INTO Podrazdeleniya (Name_Podrazdeleniya) VALUES ('есть')");
  try {
    Write(SampleCardIndex());
    // ADD_FAILURE, unlike FAIL, lets the test go on to the checks below.
    ADD_FAILURE() << "written";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("already holds rows in Podrazdeleniya")) << e.Message().toStdString();
  }
  EXPECT_EQ(db.Exec("SELECT count(*) FROM GOST"), QVariant(0));
  EXPECT_EQ(db.Exec("SELECT count(*) FROM Sostoyanie"), QVariant(5)) << "the status words stay";
}

TEST_F(ImportWriterTest, AFailedWriteLeavesNothingBehind) {
  TMemorySource source = SampleCardIndex();
  source.Add("Kody_OKC", {{"ID_KodOKC", 5}, {"Name_KodOKC", "двойник"}});
  const TJetImport import(source, [](const QString&) {});
  QVector<TImportTable> tables = StreamedTables(import);
  // Kody_OKC comes last, so the other tables have been handed over by the time the repeated key 5
  // fails. The counts below show that their rows are undone too, and that the five status words
  // are back.
  tables.last().rows.last()[0] = 5;  // a duplicate key the mapping did not renumber
  tables.prepend(ImportHistoryEntry(QStringLiteral("/old/Baza.mdb"), QStringLiteral("tester")));  // written before the failure
  try {
    WriteImport(db.DatabasePath(), tables);
    ADD_FAILURE() << "written";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().startsWith("Cannot write the table Kody_OKC: ")) << e.Message().toStdString();
  }
  EXPECT_EQ(db.Exec("SELECT count(*) FROM GOST"), QVariant(0));
  EXPECT_EQ(db.Exec("SELECT count(*) FROM Sostoyanie"), QVariant(5));
  EXPECT_EQ(db.Exec("SELECT count(*) FROM Istoriya_Izmeneniy"), QVariant(0)) << "no entry of an import that did not happen";
}

TEST_F(ImportWriterTest, TheImportIsRecordedOnceWithTheOldFileItCameFrom) {
  const TMemorySource source = SampleCardIndex();
  const TJetImport import(source, [](const QString&) {});
  const QString old = QStringLiteral("relative/Baza.mdb");
  // ImportedTables adds the history entry to the tables, so it is written together with the rows
  // it tells of.
  WriteImport(db.DatabasePath(), ImportedTables(import, old, QStringLiteral("tester")));
  ASSERT_EQ(db.Exec("SELECT count(*) FROM Istoriya_Izmeneniy"), QVariant(1)) << "one entry for the whole import";
  EXPECT_EQ(db.Exec("SELECT Vid || ' ' || Polzovatel || ' ' || Rabochee_Mesto FROM Istoriya_Izmeneniy"),
            QVariant(QStringLiteral("Dobavlenie tester ") + WorkstationName()));
  const QVector<TColumnChange> changes = DecodedChanges(db.Exec("SELECT Znacheniya FROM Istoriya_Izmeneniy").toString());
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0].column, kImportSourceColumn);
  // An import has no value before, only the file's path after.
  EXPECT_FALSE(changes[0].before.isValid());
  EXPECT_EQ(changes[0].after, QVariant(QFileInfo(old).absoluteFilePath())) << "named so that it is found again";
  const QDateTime when = db.Exec("SELECT Vremya FROM Istoriya_Izmeneniy").toDateTime();
  ASSERT_TRUE(when.isValid());
  // The stored time carries no zone and would be read as local, so its date and time are taken
  // again as UTC. A minute is allowed between writing and checking.
  EXPECT_LE(std::abs(QDateTime(when.date(), when.time(), Qt::UTC).secsTo(QDateTime::currentDateTimeUtc())), 60)
      << "stored in UTC";
}
}  // namespace

namespace {
// The indexes are made again after the rows, in another journal mode: the card index's
// schema and its journal mode come out as they went in.
TEST_F(ImportWriterTest, TheSchemaIsTheSameAfterAnImportAndAfterAFailedOne) {
  // Joins the whole schema into one string, sorted by name so that the order of creation doesn't
  // matter. Indexes SQLite makes itself have a Null `sql`; without coalesce their whole entry
  // would be Null and left out.
  const char* schema = "SELECT group_concat(type || ' ' || name || ' ' || tbl_name || ' ' || coalesce(sql, ''), '; ') "
                       "FROM (SELECT * FROM sqlite_master ORDER BY name)";
  const QVariant before = db.Exec(schema);
  ASSERT_TRUE(before.toString().contains("CREATE INDEX Vydacha_Kopiy_ID_GOST")) << before.toString().toStdString();
  ASSERT_EQ(db.Exec("PRAGMA journal_mode"), QVariant("wal"));
  Write(SampleCardIndex());
  EXPECT_EQ(db.Exec(schema), before);
  EXPECT_EQ(db.Exec("PRAGMA journal_mode"), QVariant("wal"));
  // INDEXED BY fails if SQLite can't use that index, so this shows it exists again and finds an
  // imported row.
  EXPECT_EQ(db.Exec("SELECT count(*) FROM Vydacha_Kopiy INDEXED BY Vydacha_Kopiy_ID_GOST WHERE ID_GOST = 42"), QVariant(1));

  TestDatabase fresh;
  // The second row repeats key 5, so the write fails after it has begun.
  const TImportTable twice{"Kody_OKC", {"ID_KodOKC", "Name_KodOKC"}, {{5, "01.110"}, {5, "01.110"}}};
  EXPECT_THROW(WriteImport(fresh.DatabasePath(), QVector<TImportTable>{twice}), EDatabaseError);
  // `before` comes from the other database, which was just as new when it was read, so the two
  // schemas can be compared.
  EXPECT_EQ(fresh.Exec(schema), before);
  EXPECT_EQ(fresh.Exec("PRAGMA journal_mode"), QVariant("wal"));
}

// `batches` batches of one card each, keyed 1, 2, ... but for a second key 1 at
// `duplicateAt`; `made` counts the batches handed over.
TImportStream Cards(int batches, int& made, int duplicateAt = -1) {
  // `made` is held by reference and must outlive the stream. It goes up only after `write`
  // returns, so a batch whose write throws isn't counted.
  return [batches, &made, duplicateAt](const TImportBatch& write) {
    for (int b = 0; b < batches; ++b, ++made)
      write({"GOST", {"ID_GOST", "Name_GOST"}, {{b == duplicateAt ? 1 : b + 1, QStringLiteral("ГОСТ %1").arg(b + 1)}}});
  };
}

TEST_F(ImportWriterTest, BatchesReadAheadAreWrittenInTheOrderRead) {
  int made = 0;
  const QVector<TImportCount> counts = WriteImport(db.DatabasePath(), StreamAhead(Cards(50, made)));
  // All fifty batches belong to one table and are summed into one count.
  ASSERT_EQ(counts.size(), 1);
  EXPECT_EQ(counts[0].read, 50);
  EXPECT_EQ(counts[0].written, 50);
  EXPECT_EQ(db.Exec("SELECT group_concat(Name_GOST, ',') FROM (SELECT Name_GOST FROM GOST ORDER BY rowid LIMIT 3)"),
            QVariant("ГОСТ 1,ГОСТ 2,ГОСТ 3"));
}

TEST_F(ImportWriterTest, AFailedReadingAheadReachesTheCallerAndNothingIsWritten) {
  const TImportStream broken = [](const TImportBatch& write) {
    int made = 0;
    // Three good batches are handed over before the error. It must reach the caller with its
    // message unchanged, and none of the three cards may remain.
    Cards(3, made)(write);
    throw EDatabaseError(QStringLiteral("'old.mdb' is damaged or cut short: page 9"));
  };
  try {
    WriteImport(db.DatabasePath(), StreamAhead(broken));
    ADD_FAILURE() << "written";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'old.mdb' is damaged or cut short: page 9"));
  }
  EXPECT_EQ(db.Exec("SELECT count(*) FROM GOST"), QVariant(0));
}

TEST_F(ImportWriterTest, AFailedWriteStopsTheReadingAhead) {
  int made = 0;
  // The second batch repeats key 1 and fails. Of the million batches planned, fewer than 100 may
  // have been handed over by then, so the reading may run only a little ahead of the writing and
  // must stop with it.
  EXPECT_THROW(WriteImport(db.DatabasePath(), StreamAhead(Cards(1'000'000, made, 1))), EDatabaseError);
  EXPECT_LT(made, 100) << "the reading went on after the writing had failed";
  EXPECT_EQ(db.Exec("SELECT count(*) FROM GOST"), QVariant(0));
}
}  // namespace
