#include "Exceptions.h"
#include "Schema.h"
#include "SchemaEdit.h"
#include "TestDatabase.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
class SchemaTest : public ::testing::Test {
 protected:
  QStringList Problems() const { return CheckDatabase(db.DatabasePath()); }
  TestDatabase db;
};

TEST_F(SchemaTest, NewDatabaseIsCleanAndInWalMode) {
  EXPECT_EQ(Problems(), QStringList());
  EXPECT_EQ(db.Exec(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

TEST_F(SchemaTest, StatusWordsComeWithTheDatabase) {
  const QStringList words = {"Действует", "Отменён", "Заменён", "Ограничен", "Не действует на территории РФ"};
  EXPECT_EQ(db.Exec(QStringLiteral("SELECT count(*) FROM Sostoyanie")).toInt(), words.size());
  for (int key = 1; key <= words.size(); ++key)
    EXPECT_EQ(db.Exec(QStringLiteral("SELECT Slovo_Sostoyaniya FROM Sostoyanie WHERE ID_GOST = ?"), {key}).toString(),
              words[key - 1])
        << "key " << key;
}

TEST_F(SchemaTest, KeysAreAssignedAndListsHaveKeysOfTheirOwn) {
  db.Exec(QStringLiteral("INSERT INTO GOST (Name_GOST) VALUES ('ГОСТ 1'), ('ГОСТ 2')"));
  EXPECT_EQ(db.Column(QStringLiteral("SELECT ID_GOST FROM GOST ORDER BY ID_GOST")), (QVariantList{1, 2}));
  db.Exec(QStringLiteral("INSERT INTO Izmeneniya (ID_GOST, Nomer_Izmeneniya) VALUES (1, 1), (1, 2)"));
  EXPECT_EQ(db.Column(QStringLiteral("SELECT ID_Izmeneniya FROM Izmeneniya ORDER BY 1")), (QVariantList{1, 2}));
  EXPECT_EQ(db.Column(QStringLiteral("SELECT name FROM pragma_table_info('Vydacha_Kopiy') WHERE pk = 1")),
            QVariantList{QStringLiteral("ID_Vydachi")});
}

TEST_F(SchemaTest, MissingColumnsAreReported) {
  const struct {
    const char* table;
    const char* column;
  } cases[] = {{"Izmeneniya", "Nomer_Izmeneniya"}, {"GOST", "Srok_Deystviya"}, {"Vydacha_Kopiy", "ID_GOST"},
               {"Sostoyanie", "Slovo_Sostoyaniya"}, {"Kody_OKC", "Name_KodOKC"}};
  for (const auto& c : cases) {
    TestDatabase fresh;
    RecreateTable(fresh, c.table, c.column);
    EXPECT_EQ(CheckDatabase(fresh.DatabasePath()),
              QStringList{QStringLiteral("%1: Field '%2' not found").arg(c.table, c.column)});
  }
}

TEST_F(SchemaTest, ColumnsOfTheWrongKindAreReported) {
  const struct {
    const char* table;
    const char* column;
    const char* type;
    const char* expecting;
    const char* actual;
  } cases[] = {{"GOST", "Name_GOST", "INTEGER", "WideString", "Integer"},
               {"Izmeneniya", "Data_Izmeneniya", "VARCHAR(20)", "DateTime", "WideString"},
               {"Kody_OKC", "ID_KodOKC", "TEXT", "AutoInc", "WideString"},
               {"Vydacha_Kopiy", "Nomer_Ekzemplyara", "REAL", "Integer", "Float"},
               {"GOST", "Data_GOST", "BLOB", "DateTime", "Blob"}};
  for (const auto& c : cases) {
    TestDatabase fresh;
    RecreateTable(fresh, c.table, c.column, c.type);
    EXPECT_EQ(CheckDatabase(fresh.DatabasePath()),
              QStringList{QStringLiteral("%1: Type mismatch for field '%2', expecting: %3 actual: %4")
                              .arg(c.table, c.column, c.expecting, c.actual)});
  }
}

TEST_F(SchemaTest, WiderAndRelatedColumnKindsAreAccepted) {
  const struct {
    const char* table;
    const char* column;
    const char* type;
  } cases[] = {{"GOST", "ID_Sostoyanie_GOST", "BIGINT"}, {"GOST", "Name_GOST", "VARCHAR(200)"},
               {"GOST", "Opisanie_GOST", "TEXT"},       {"GOST", "Data_GOST", "DATE"},
               {"Izmeneniya", "Data_Izmeneniya", "TIMESTAMP"}, {"Podrazdeleniya", "ID_Podrazdeleniya", "INTEGER"}};
  for (const auto& c : cases) {
    TestDatabase fresh;
    RecreateTable(fresh, c.table, c.column, c.type);
    EXPECT_EQ(CheckDatabase(fresh.DatabasePath()), QStringList()) << c.table << "." << c.column << " " << c.type;
  }
}

TEST_F(SchemaTest, MissingTableIsReportedOnce) {
  db.Exec(QStringLiteral("DROP TABLE Kody_OKC"));
  EXPECT_EQ(Problems(), QStringList{QStringLiteral("Table 'Kody_OKC' not found")});
}

TEST_F(SchemaTest, EveryProblemIsListed) {
  RecreateTable(db, QStringLiteral("GOST"), QStringLiteral("Papka_GOST"));
  RecreateTable(db, QStringLiteral("GOST"), QStringLiteral("Kod_OKP"), QStringLiteral("INTEGER"));
  db.Exec(QStringLiteral("DROP TABLE Sostoyanie"));
  EXPECT_EQ(Problems(), (QStringList{QStringLiteral("GOST: Field 'Papka_GOST' not found"),
                                     QStringLiteral("GOST: Type mismatch for field 'Kod_OKP', expecting: "
                                                    "WideString actual: Integer"),
                                     QStringLiteral("Table 'Sostoyanie' not found")}));
}

TEST_F(SchemaTest, ExistingDatabaseIsNeverOverwritten) {
  db.Exec(QStringLiteral("INSERT INTO GOST (Name_GOST) VALUES ('ГОСТ 2.105-95')"));
  try {
    CreateDatabase(db.DatabasePath());
    FAIL() << "an existing database was accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("already exists"))) << e.Message().toStdString();
  }
  EXPECT_EQ(db.Exec(QStringLiteral("SELECT Name_GOST FROM GOST")).toString(), QStringLiteral("ГОСТ 2.105-95"));
}

TEST_F(SchemaTest, DatabaseInAMissingFolderFailsAndLeavesNothing) {
  const QString path = db.Dir() + QStringLiteral("/Nowhere/Baza.dat");
  EXPECT_THROW(CreateDatabase(path), EDatabaseError);
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SchemaTest, ExistingWorkgroupIsNeverOverwritten) {
  const QString path = db.Dir() + QStringLiteral("/Data/data.dm");
  EXPECT_THROW(CreateWorkgroup(path, QStringLiteral("other"), QStringLiteral("pw"), TWorkgroup::Strength::Minimal),
               EDatabaseError);
  const TWorkgroup kept = TWorkgroup::Load(path);
  EXPECT_EQ(kept.AccountNames(), QStringList{QStringLiteral("tester")});
  EXPECT_TRUE(kept.Verify(QStringLiteral("tester"), QStringLiteral("secret")));
}

TEST_F(SchemaTest, CheckRefusesWhatIsNoDatabase) {
  EXPECT_THROW(CheckDatabase(db.Dir() + QStringLiteral("/Data/none.dat")), EDatabaseError);
  const QString text = db.Dir() + QStringLiteral("/Data/notes.dat");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(4096, 'x'));
  file.close();
  EXPECT_THROW(CheckDatabase(text), EDatabaseError);
}
}  // namespace
