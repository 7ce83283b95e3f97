/*
 * Checks that creating a database or a workgroup file never overwrites one, and that CheckDatabase
 * reports where a database departs from what the program needs. The fixture supplies a newly made
 * database with one account; the tests alter its tables, cells or file modes and compare the
 * problems found, in many cases the whole list in order. Tests that try several alterations make a
 * new TestDatabase for each, so one problem cannot leak into the next result.
 */
#include "Exceptions.h"
#include "FileOverride.h"
#include "Schema.h"
#include "Sqlite.h"
#include "SchemaEdit.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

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
  // The position in this list, counted from 1, is the key: key 3 must give "Заменён". Cards refer
  // to these rows by key, so another order would change the state shown for cards already stored.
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
  // Both rows belong to card 1, so ID_GOST repeats and cannot be the key of the list; the rows
  // need the separate numbers 1 and 2.
  db.Exec(QStringLiteral("INSERT INTO Izmeneniya (ID_GOST, Nomer_Izmeneniya) VALUES (1, 1), (1, 2)"));
  EXPECT_EQ(db.Column(QStringLiteral("SELECT ID_Izmeneniya FROM Izmeneniya ORDER BY 1")), (QVariantList{1, 2}));
  // pk gives a column's place in the primary key, and 0 for a column outside it.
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
    // Called without a type, RecreateTable leaves the column out; the tests below pass one to
    // change the column's type instead.
    RecreateTable(fresh, c.table, c.column);
    EXPECT_EQ(CheckDatabase(fresh.DatabasePath()),
              QStringList{QStringLiteral("%1: Field '%2' not found").arg(c.table, c.column)});
  }
}

TEST_F(SchemaTest, ColumnsOfTheWrongKindAreReported) {
  const struct {
    const char* table;
    const char* column;
    // The SQL type given to the column. The two members after it are the kinds of field named in
    // the message, so REAL appears there as Float and VARCHAR(20) as WideString.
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
  // What counts is the kind of a column and not its exact type: BIGINT is still a whole number, a
  // longer VARCHAR or TEXT is still text, and DATE and TIMESTAMP still stand for a date and time.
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
  // One line for the table, and none for each of the fields that went with it.
  EXPECT_EQ(Problems(), QStringList{QStringLiteral("Table 'Kody_OKC' not found")});
}

TEST_F(SchemaTest, EveryProblemIsListed) {
  RecreateTable(db, QStringLiteral("GOST"), QStringLiteral("Papka_GOST"));
  // Works on the table as the call before left it, so Papka_GOST stays missing and GOST has two
  // problems at once.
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
  // The row added above is still there, so the refused call did not empty or recreate the tables.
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
  // Read anew from the disk: the old name and its password still fit, so neither was replaced by
  // those of the refused call.
  const TWorkgroup kept = TWorkgroup::Load(path);
  EXPECT_EQ(kept.AccountNames(), QStringList{QStringLiteral("tester")});
  EXPECT_TRUE(kept.Verify(QStringLiteral("tester"), QStringLiteral("secret")));
}

TEST_F(SchemaTest, CheckRefusesWhatIsNoDatabase) {
  EXPECT_THROW(CheckDatabase(db.Dir() + QStringLiteral("/Data/none.dat")), EDatabaseError);
  const QString text = db.Dir() + QStringLiteral("/Data/notes.dat");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Longer than an SQLite header, so the refusal must come from the content and not from a file
  // cut short.
  file.write(QByteArray(4096, 'x'));
  // Closed first, so that the bytes have left Qt's buffer when the check opens the file.
  file.close();
  EXPECT_THROW(CheckDatabase(text), EDatabaseError);
}
TEST_F(SchemaTest, EveryCellAFieldCannotShowIsListed) {
  // Row 1 is good, also with a T, a fraction and a Z in its date, and so is the NULL in row 2. The
  // faulty cells are words in place of a date, a blob as a name, a number as a date, and a date
  // with the offset +03:00.
  db.Exec(QStringLiteral("INSERT INTO GOST (ID_GOST, Name_GOST, Data_GOST, Srok_Deystviya) VALUES "
                         "(1, 'ГОСТ 1', '2020-01-01 00:00:00', '2024-05-01T10:11:12.5Z'), "
                         "(2, 'ГОСТ 2', 'до 2025 г.', NULL), "
                         "(7, x'd0', 2460432.5, '2024-05-01 10:11:12+03:00')"));
  db.Exec(QStringLiteral("INSERT INTO Izmeneniya (ID_GOST, Nomer_Izmeneniya) VALUES (1, 1), (1, x'01')"));
  // An INTEGER column in SQLite keeps 1.5 as it is, because turning it into a whole number would
  // lose the fraction. The cell therefore reaches the check unchanged.
  db.Exec(QStringLiteral("INSERT INTO Vydacha_Kopiy (ID_GOST, Nomer_Ekzemplyara) VALUES (1, 1.5)"));
  const QString tail = QStringLiteral(": it is shown as stored and cannot be edited");
  // The order is by table, then by field, then by row, which puts the name in row 7 before the
  // date in row 2.
  EXPECT_EQ(Problems(), (QStringList{
                            "GOST: row ID_GOST=7, field Name_GOST holds X'D0', which is no WideString" + tail,
                            "GOST: row ID_GOST=2, field Data_GOST holds 'до 2025 г.', which is no DateTime" + tail,
                            "GOST: row ID_GOST=7, field Data_GOST holds 2460432.5, which is no DateTime" + tail,
                            "GOST: row ID_GOST=7, field Srok_Deystviya holds '2024-05-01 10:11:12+03:00', which is "
                            "no DateTime" + tail,
                            "Izmeneniya: row ID_Izmeneniya=2, field Nomer_Izmeneniya holds X'01', which is no Integer" +
                                tail,
                            "Vydacha_Kopiy: row ID_Vydachi=1, field Nomer_Ekzemplyara holds 1.5, which is no Integer" +
                                tail,
                        }));
}

// The check only reads: a card index the user may not write is checked all the same.
TEST_F(SchemaTest, CheckNeedsNoRightToWrite) {
  const QString folder = db.Dir() + QStringLiteral("/Data");
  ASSERT_EQ(::chmod(QFile::encodeName(db.DatabasePath()).constData(), 0444), 0);
  // Without the right to write in the folder, no companion file can be made beside the database
  // either.
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
  {
    // File modes do not hold back a process with root's rights, so the check has to run without
    // them to prove anything. The block limits this to the check itself.
    TWithoutFileOverride asUser;
    EXPECT_EQ(Problems(), QStringList());
  }
  // The check must leave no companion file behind. The folder then gets its write permission back,
  // as the files in it could not be deleted without it.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"Baza.dat", "data.dm"}));
  ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// A run on a write-protected database leaves its companion files write-protected; once the
// database may be written again they block every save, and the check says so.
TEST_F(SchemaTest, CompanionFilesThatBlockSavesAreReported) {
  const QByteArray file = QFile::encodeName(db.DatabasePath());
  ASSERT_EQ(::chmod(file.constData(), 0444), 0);
  {
    TWithoutFileOverride asUser;
    TSqliteDatabase reader(db.DatabasePath(), TSqliteDatabase::TMode::ReadOnly);
    // SQLite may put off touching the file until the first query, and the companion files appear
    // only when it is really read. They take over the mode of the database, here 0444.
    reader.Value(QStringLiteral("SELECT count(*) FROM GOST"));
  }
  // Only the database becomes writable again; its companion files keep 0444, which is the state to
  // be reported.
  ASSERT_EQ(::chmod(file.constData(), 0644), 0);
  TWithoutFileOverride asUser;
  const QStringList problems = Problems();
  // An ASSERT, because first() below must not be called on an empty list.
  ASSERT_FALSE(problems.isEmpty());
  // Either companion file may be reported first, so both names are accepted.
  EXPECT_TRUE(problems.first().startsWith(QStringLiteral("The file '%1-shm' beside the database cannot be written")
                                              .arg(db.DatabasePath())) ||
              problems.first().startsWith(QStringLiteral("The file '%1-wal' beside the database cannot be written")
                                              .arg(db.DatabasePath())))
      << problems.first().toStdString();
}
}  // namespace
