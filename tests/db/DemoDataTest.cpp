/*
 * Checks the demonstration data that FillDemo writes: how many rows there are, whether texts fit,
 * references resolve, lists are numbered properly and dates have the stored form. The fixture
 * fills a new database before each test, and many checks count the rows that break a rule and
 * expect 0. The last test does without the fixture, because it must put a row into the database
 * before FillDemo is called.
 */
#include "DemoData.h"
#include "Exceptions.h"
#include "Schema.h"
#include "TableDefinitions.h"
#include "TestDatabase.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {
class DemoDataTest : public ::testing::Test {
 protected:
  void SetUp() override { FillDemo(db.DatabasePath()); }
  int Count(const QString& sql) const { return db.Exec(sql).toInt(); }
  TestDatabase db;
};

TEST_F(DemoDataTest, FillsAbout40CardsWithListsAndReferences) {
  const int cards = Count(QStringLiteral("SELECT count(*) FROM GOST"));
  EXPECT_GE(cards, 35);
  EXPECT_LE(cards, 50);
  EXPECT_GE(Count(QStringLiteral("SELECT count(*) FROM Kody_OKC")), 15);
  EXPECT_GE(Count(QStringLiteral("SELECT count(*) FROM Podrazdeleniya")), 10);
  EXPECT_GT(Count(QStringLiteral("SELECT count(*) FROM Izmeneniya")), 0);
  EXPECT_GT(Count(QStringLiteral("SELECT count(*) FROM Vydacha_Kopiy")), 0);
  // count(DISTINCT) leaves NULL out, so equal counts mean that each card has a name and that no
  // two cards share one.
  EXPECT_EQ(Count(QStringLiteral("SELECT count(DISTINCT Name_GOST) FROM GOST")), cards);
  EXPECT_EQ(CheckDatabase(db.DatabasePath()), QStringList());
}

TEST_F(DemoDataTest, EveryTextFitsItsDeclaredSize) {
  for (const TableDefinition& table : TableDefinitions())
    for (const FieldDefinition& field : table.fields) {
      if (field.type != TFieldType::ftWideString) continue;
      // SQLite does not enforce the length in a declared type such as VARCHAR(20), so a text that
      // is too long would be stored without any error. length() counts characters here, not bytes.
      EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM %1 WHERE length(%2) > %3")
                          .arg(table.name, field.name)
                          .arg(field.size)),
                0)
          << table.name.toStdString() << "." << field.name.toStdString();
    }
}

TEST_F(DemoDataTest, ReferencesPointAtExistingRows) {
  // A NULL reference is not counted, since NULL NOT IN (...) is not true; only keys that point at
  // no row are. The key of Sostoyanie is itself named ID_GOST, though it has nothing to do with
  // the key of a card.
  const char* const orphans[] = {
      "SELECT count(*) FROM GOST WHERE ID_Sostoyanie_GOST NOT IN (SELECT ID_GOST FROM Sostoyanie)",
      "SELECT count(*) FROM GOST WHERE ID_Koda_OKC NOT IN (SELECT ID_KodOKC FROM Kody_OKC)",
      "SELECT count(*) FROM Izmeneniya WHERE ID_GOST NOT IN (SELECT ID_GOST FROM GOST)",
      "SELECT count(*) FROM Vydacha_Kopiy WHERE ID_GOST NOT IN (SELECT ID_GOST FROM GOST)",
      "SELECT count(*) FROM Vydacha_Kopiy WHERE ID_Podrazdeleniya NOT IN (SELECT ID_Podrazdeleniya FROM Podrazdeleniya)",
  };
  for (const char* sql : orphans) EXPECT_EQ(Count(QString::fromLatin1(sql)), 0) << sql;
}

TEST_F(DemoDataTest, ListsOfEachCardAreNumberedFromOne) {
  const struct {
    const char* table;
    const char* number;
    // The largest number of rows one card may have in the list.
    int most;
  } lists[] = {{"Izmeneniya", "Nomer_Izmeneniya", 4}, {"Vydacha_Kopiy", "Nomer_Ekzemplyara", 5}};
  for (const auto& l : lists) {
    const QString perCard = QStringLiteral("SELECT ID_GOST, count(*) AS n, min(%2) AS lo, max(%2) AS hi, "
                                           "count(DISTINCT %2) AS d FROM %1 GROUP BY ID_GOST")
                                .arg(l.table, l.number);
    // The numbers of a card with n rows must be exactly 1 to n. Rows 1, 2, 2 give n = 3 but hi =
    // 2; rows 1, 3, 3 pass both lo and hi and are caught only because d = 2. Cards without rows
    // form no group and are not looked at.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM (%1) WHERE lo <> 1 OR hi <> n OR d <> n OR n > %2")
                        .arg(perCard)
                        .arg(l.most)),
              0)
        << l.table;
  }
}

TEST_F(DemoDataTest, DatesAreStoredInTheStoreForm) {
  // Only Srok_Deystviya may be empty, so only its query leaves NULL out. In the other columns a
  // NULL would become an empty text and fail to parse as a date.
  const char* const dates[] = {"SELECT Data_GOST FROM GOST", "SELECT Srok_Deystviya FROM GOST WHERE Srok_Deystviya IS NOT NULL",
                               "SELECT Data_Izmeneniya FROM Izmeneniya", "SELECT Data_Vydachi FROM Vydacha_Kopiy"};
  for (const char* sql : dates)
    for (const QVariant& value : db.Column(QString::fromLatin1(sql)))
      EXPECT_TRUE(QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
          << sql << ": " << value.toString().toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM GOST WHERE Data_GOST IS NULL")), 0);
}

TEST_F(DemoDataTest, RefusesADatabaseThatHoldsCards) {
  const int cards = Count(QStringLiteral("SELECT count(*) FROM GOST"));
  // SetUp has already filled this database, so this is the second call on it.
  EXPECT_THROW(FillDemo(db.DatabasePath()), EDatabaseError);
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM GOST")), cards);
}

TEST(DemoDataRefusal, WritesNothingIntoADatabaseWithAnyList) {
  TestDatabase db;
  // A single row in a list other than the cards is enough for a refusal, and it must come before
  // anything is written.
  db.Exec(QStringLiteral("INSERT INTO Podrazdeleniya (Name_Podrazdeleniya) VALUES ('Отдел главного технолога')"));
  EXPECT_THROW(FillDemo(db.DatabasePath()), EDatabaseError);
  EXPECT_EQ(db.Exec(QStringLiteral("SELECT count(*) FROM GOST")).toInt(), 0);
  EXPECT_EQ(db.Exec(QStringLiteral("SELECT count(*) FROM Podrazdeleniya")).toInt(), 1);
}
}  // namespace
