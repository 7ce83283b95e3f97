// The tables a definition makes in an SQLite store; the same definitions drive the server's
// in tests/postgres.
#include "SampleTables.h"
#include "Sqlite.h"
#include "SqliteConnection.h"
#include "TableDdl.h"
#include "TableDefinitions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A new database at `path` holding the tables `definitions` make.
void CreateTables(const QString& path, const QVector<TableDefinition>& definitions) {
  ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));  // SQLite takes an empty file as an empty database
  // The QFile above was a temporary and is closed by now, so nothing else holds the file when
  // SQLite opens it.
  TSqliteDatabase(path, TSqliteDatabase::TMode::ReadWrite).Exec(CreateTablesSql(definitions, TSqlDialect::Sqlite));
}

class TableDdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    CreateTables(path, SampleTables());
  }
  // Opens a further connection to this test's own file, so rows one test inserts don't reach
  // another.
  TSqliteDatabase Open() const { return TSqliteDatabase(path, TSqliteDatabase::TMode::ReadWrite); }
  QTemporaryDir dir;
  // Initialised from `dir`, which must therefore stay declared before it.
  const QString path = dir.filePath(QStringLiteral("sample.db"));
};

TEST_F(TableDdlTest, EachDefinitionMakesTheColumnsTheCheckAccepts) {
  TSqliteConnection store(path, DatabaseAccess(path, false));
  // An empty problem list means accepted; the name tells which definition failed.
  for (const TableDefinition& definition : SampleTables())
    EXPECT_EQ(StoreColumnProblems(store, definition), QStringList()) << definition.name.toStdString();
}

TEST_F(TableDdlTest, FixedRowsAreWrittenWordForWord) {
  TSqliteDatabase db = Open();
  // The subquery sorts first because group_concat joins rows as they come. The apostrophe and the
  // semicolon in the words would break a literal without escaping or a script split at semicolons.
  EXPECT_EQ(db.Value(QStringLiteral("SELECT group_concat(Kod || '=' || Slovo, '|') FROM (SELECT * FROM Slova ORDER BY Kod)")).toString(),
            QStringLiteral("1=Д'Артаньян|2=Ёлка; ещё"));
}

TEST_F(TableDdlTest, KeysAreAssignedOrTakenAsGiven) {
  TSqliteDatabase db = Open();
  // The given key 40 is kept, and the row inserted without one gets the next, 41.
  db.Exec(QStringLiteral("INSERT INTO Zapis (ID_Zapisi, Nomer) VALUES (40, 1)"));
  db.Exec(QStringLiteral("INSERT INTO Zapis (Nomer) VALUES (2)"));
  EXPECT_EQ(db.Value(QStringLiteral("SELECT group_concat(ID_Zapisi || ':' || Nomer, ' ') FROM (SELECT * FROM Zapis ORDER BY ID_Zapisi)")).toString(),
            QStringLiteral("40:1 41:2"));
}

TEST_F(TableDdlTest, MasterReferencesAreIndexed) {
  TSqliteDatabase db = Open();
  // Gives one name per indexed column, so a second index on Zapis would show here too. The table's
  // own key doesn't appear, since an integer primary key is the rowid and needs no index.
  EXPECT_EQ(db.Value(QStringLiteral("SELECT group_concat(il.name) FROM pragma_index_list('Zapis') l, "
                                    "pragma_index_info(l.name) il"))
                .toString(),
            QStringLiteral("ID_Spiska"));
  EXPECT_EQ(db.Value(QStringLiteral("SELECT count(*) FROM pragma_index_list('Spisok')")).toInt(), 0);
}

// The same check on the card index's own definitions, without the fixture, whose SetUp would make
// the sample tables.
TEST(CardIndexTableDdlTest, TheCardIndexTablesAreWhatTheCheckAccepts) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("card-index.db"));
  CreateTables(path, TableDefinitions());
  TSqliteConnection store(path, DatabaseAccess(path, false));
  for (const TableDefinition& definition : TableDefinitions())
    EXPECT_EQ(StoreColumnProblems(store, definition), QStringList()) << definition.name.toStdString();
}
}  // namespace
