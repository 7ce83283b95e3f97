// The copy's writing to and from a server, in this process, a few rows at a time: a folder's
// card index to the server, the server to another database and back to a folder, each
// table arriving exactly as stored and the server's counters going on after its keys.
#include "CardIndexCopy.h"
#include "DatabaseAccess.h"
#include "DemoData.h"
#include "PgTestDatabase.h"
#include "PgTestServer.h"
#include "PostgresConnection.h"
#include "Schema.h"
#include "ServerWriter.h"
#include "Sqlite.h"
#include "SqliteConnection.h"
#include "TableContents.h"
#include "TableDefinitions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Rows to a batch: every table of the demonstration crosses several.
constexpr qsizetype kBatch = 2;

// The six tables and the table of changes of `store`, every column.
QVector<TCopiedTable> EveryTable(TStoreConnection& store) {
  const auto every = [](const QString&, const QString&) { return true; };
  return CardIndexTables(store, every) << CopiedTable(store, HistoryTableDefinition().name, every);
}

// `source` copied into `target` kBatch rows at a time; fails the test when a count differs.
void CopyInBatches(TStoreConnection& source, TImportTarget& target) {
  for (const TImportCount& count : CopyTables(source, EveryTable(source), target, kBatch)) {
    EXPECT_EQ(count.read, count.written) << count.table.toStdString();
  }
}

TPgLogin AdminLogin(const PgTestDatabase& db) { return {TestServer().AdminDataSource(db.Name()), {}, {}}; }

TEST(CopyOnPostgresTest, CarriesEveryRowThereAndBackAFewRowsAtATime) {
  QTemporaryDir folder;
  const QString demoPath = folder.filePath(QStringLiteral("demo.dat"));
  CreateDatabase(demoPath);
  FillDemo(demoPath);
  TSqliteDatabase(demoPath, TSqliteDatabase::TMode::ReadWrite)
      .Exec(QStringLiteral("DELETE FROM GOST WHERE ID_GOST = (SELECT min(ID_GOST) FROM GOST);"
                           "INSERT INTO Istoriya_Izmeneniy (ID_Zapisi, Tablitsa, Klyuch, ID_GOST, Vid, Polzovatel, "
                           "Rabochee_Mesto, Vremya, Znacheniya) VALUES (4, 'GOST', 1, 1, 'Udalenie', 'ivanov', 'ws-7', "
                           "'2026-03-01 08:00:00', '[[\"Name_GOST\",\"t:ГОСТ 1\",null]]'), (9, 'GOST', 2, 2, "
                           "'Izmenenie', 'petrov', 'ws-8', '2026-03-02 09:30:00', '[[\"Data_GOST\",\"d:2020-01-01\",null]]'), "
                           "(11, 'Kody_OKC', 3, NULL, 'Dobavlenie', 'ivanov', 'ws-7', '2026-03-03 10:00:00', '[]')"));
  TSqliteConnection demo(demoPath, DatabaseAccess(demoPath, false));

  PgTestDatabase first, second;
  TPgDatabase firstDb(AdminLogin(first)), secondDb(AdminLogin(second));
  TServerImportTarget toFirst(firstDb), toSecond(secondDb);
  CopyInBatches(demo, toFirst);
  TPostgresConnection fromFirst(AdminLogin(first));
  CopyInBatches(fromFirst, toSecond);
  TPostgresConnection fromSecond(AdminLogin(second));
  const QString backPath = folder.filePath(QStringLiteral("back.dat"));
  CreateDatabase(backPath);
  CopyInBatches(fromSecond, *SqliteImportTarget(backPath));

  TSqliteConnection back(backPath, DatabaseAccess(backPath, false));
  for (const TCopiedTable& table : EveryTable(demo)) {
    SCOPED_TRACE(table.name.toStdString());
    const TableRows rows = ReadTable(demo, table.name);
    EXPECT_GT(rows.size(), kBatch);
    EXPECT_EQ(ReadTable(fromFirst, table.name), rows);
    EXPECT_EQ(ReadTable(fromSecond, table.name), rows);
    EXPECT_EQ(ReadTable(back, table.name), rows);
  }
  const qlonglong largest = second.Exec(R"(SELECT max("ID_GOST") FROM "GOST")").toLongLong();
  EXPECT_EQ(second.Exec(R"(INSERT INTO "GOST" ("Name_GOST") VALUES ('ГОСТ новый') RETURNING "ID_GOST")").toLongLong(),
            largest + 1);
}
}  // namespace
