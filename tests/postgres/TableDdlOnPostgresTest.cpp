// The tables a definition makes on the server, as tests/db/TableDdlTest shows them in SQLite.
#include "PgTestDatabase.h"
#include "PgTestServer.h"
#include "PostgresConnection.h"
#include "SampleTables.h"
#include "TableDdl.h"

#include <gtest/gtest.h>

namespace {
class TableDdlOnPostgresTest : public ::testing::Test {
 protected:
  // Runs the generated script as the administrator in this test's own database, so every test
  // starts with newly made sample tables. The session is a temporary and ends with this statement.
  void SetUp() override { Admin().ExecScript(CreateTablesSql(SampleTables(), TSqlDialect::Postgres)); }
  TPgLogin AdminLogin() const { return {TestServer().AdminDataSource(db.Name()), {}, {}}; }
  TPgDatabase Admin() const { return TPgDatabase(AdminLogin()); }
  // The columns of the indexes of `table` other than its key, joined by ','.
  QString IndexedColumns(const QString& table) const {
    // indkey lists the column numbers of an index, and the join turns them into names. Without
    // coalesce a table with no such index would give NULL, since string_agg over no rows is NULL.
    // Quoted is needed because the cast to regclass folds an unquoted name to lower case.
    return db.Exec(QStringLiteral("SELECT coalesce(string_agg(a.attname, ','), '') FROM pg_index i JOIN pg_attribute a "
                                  "ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
                                  "WHERE i.indrelid = $1::regclass AND NOT i.indisprimary"),
                   {TPgDatabase::Quoted(table)})
        .toString();
  }
  PgTestDatabase db{false};
};

TEST_F(TableDdlOnPostgresTest, EachDefinitionMakesTheColumnsTheCheckAccepts) {
  TPostgresConnection store(AdminLogin());
  // The check is not fatal, so one run reports the problems of every definition.
  for (const TableDefinition& definition : SampleTables())
    EXPECT_EQ(StoreColumnProblems(store, definition), QStringList()) << definition.name.toStdString();
}

TEST_F(TableDdlOnPostgresTest, FixedRowsAreWrittenWordForWord) {
  // The fixed rows hold an apostrophe and a semicolon, which would break a script that left quotes
  // unescaped or was split at each semicolon.
  EXPECT_EQ(db.Exec(R"(SELECT string_agg("Kod" || '=' || "Slovo", '|' ORDER BY "Kod") FROM "Slova")").toString(),
            QStringLiteral("1=Д'Артаньян|2=Ёлка; ещё"));
}

TEST_F(TableDdlOnPostgresTest, KeysAreAssignedOrTakenAsGiven) {
  db.Exec(R"(INSERT INTO "Zapis" ("ID_Zapisi", "Nomer") VALUES (40, 1))");
  db.Exec(R"(INSERT INTO "Zapis" ("Nomer") VALUES (2))");
  // Each pair reads key:number. The given key 40 is kept and does not move the counter, so the
  // second row gets key 1, hence "1:2 40:1".
  EXPECT_EQ(db.Exec(R"(SELECT string_agg("ID_Zapisi" || ':' || "Nomer", ' ' ORDER BY "ID_Zapisi") FROM "Zapis")").toString(),
            QStringLiteral("1:2 40:1"));
}

TEST_F(TableDdlOnPostgresTest, MasterReferencesAreIndexed) {
  EXPECT_EQ(IndexedColumns(QStringLiteral("Zapis")), QStringLiteral("ID_Spiska"));
  // A table without a reference to a master must have no index besides its key.
  EXPECT_EQ(IndexedColumns(QStringLiteral("Spisok")), QString());
}

TEST(CardIndexTableDdlOnPostgresTest, TheCardIndexTablesAreWhatTheCheckAccepts) {
  // Uses the card index tables that come with the test database, not ones made by the fixture's
  // script, so the two ways of making tables are both checked.
  const PgTestDatabase cardIndex;
  TPostgresConnection store(TPgLogin{TestServer().AdminDataSource(cardIndex.Name()), {}, {}});
  for (const TableDefinition& definition : TableDefinitions())
    EXPECT_EQ(StoreColumnProblems(store, definition), QStringList()) << definition.name.toStdString();
}
}  // namespace
