// undelete brings a deleted card of a folder back with its issued copies, written as the
// account that logs in, and says in English why it cannot when it cannot.
#include "AdminProcess.h"
#include "CardIndexNames.h"
#include "ChangeHistory.h"
#include "DatabaseAccess.h"
#include "Sqlite.h"
#include "SqliteConnection.h"
#include "TableDefinitions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using namespace dbname;

// Deletes a card and its issued copy through a store that records changes, then runs undelete as a
// separate program to bring them back from those records. SetUp leaves the keys of both in `card`
// and `copy`, with both rows gone and the deletions in the table of changes. The tests then read
// the database directly through Value to see which rows and which entries of the kind
// 'Vosstanovlenie' the command has written. One test does the same in a copy of the folder, where
// new rows are added before the card is restored.
class UndeleteToolTest : public AdminToolTest {
 protected:
  qint64 card = 0, copy = 0;

  void SetUp() override {
    ASSERT_EQ(Init().exitCode, 0);
    TSqliteConnection store(Database(), DatabaseAccess(Database(), true), {}, QStringLiteral("tester"));
    // Values go by position in the table's own column order. A shorter list is padded with nulls,
    // so a caller gives only the leading columns.
    const auto Add = [&](const QString& table, QVector<QVariant> values) {
      const QVector<TStoreColumn> columns = store.Columns(table);
      values.resize(columns.size());
      return store.OpenTable(table, columns, ChangeHistoryOf(TableDefinitionOf(table)))->Insert(values);
    };
    // The card goes in first because the copy's row needs its key. A null in the first place lets
    // the table hand out the key.
    card = Add(GOST, {QVariant(), QStringLiteral("ГОСТ 1"), QStringLiteral("Болты")});
    copy = Add(Vydacha_Kopiy, {QVariant(), card, QVariant(), QVariant(), 4});
    for (const auto& [table, key] : {std::pair{GOST, card}, std::pair{Vydacha_Kopiy, copy}}) {
      const QVector<TStoreColumn> columns = store.Columns(table);
      const auto handle = store.OpenTable(table, columns, ChangeHistoryOf(TableDefinitionOf(table)));
      QVector<QVariant> values(columns.size());
      // Delete takes the row as it was stored, so the row is read back first.
      ASSERT_TRUE(handle->ReadRow(key, values));
      handle->Delete(key, values);
    }
  }
  // undelete DIR ARGS as "tester".
  Outcome Undelete(QStringList args, const QByteArray& password = "secret-pw\n") const {
    args.prepend(Dir());
    args.prepend(QStringLiteral("undelete"));
    args << QStringLiteral("--user") << QStringLiteral("tester") << QStringLiteral("--password-stdin");
    return Admin(args, password);
  }
  // Opens a connection of its own for each query, after the command has ended, so it sees what
  // that process wrote and holds no lock on the file between calls.
  QVariant Value(const QString& sql, const QVariantList& params = {}) const {
    return TSqliteDatabase(Database(), TSqliteDatabase::TMode::ReadOnly).Value(sql, params);
  }
};

TEST_F(UndeleteToolTest, BringsTheCardBackWithItsCopyAndRecordsItAsTheAccount) {
  const Outcome o = Undelete({QStringLiteral("--card"), QString::number(card)});
  ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
  EXPECT_EQ(o.out, QStringLiteral("Restored the card 'ГОСТ 1' (key %1) with its amendments (0) and issued copies (1).\n").arg(card));
  // The description was never passed to the command, so it can only have come from the recorded
  // deletion.
  EXPECT_EQ(Value("SELECT Opisanie_GOST FROM GOST WHERE ID_GOST = ?", {card}).toString(), "Болты");
  // The copy must return under its old key and still belong to the card. The 4 is the copy number
  // given in SetUp.
  EXPECT_EQ(Value("SELECT Nomer_Ekzemplyara FROM Vydacha_Kopiy WHERE ID_Vydachi = ? AND ID_GOST = ?", {copy, card}).toInt(), 4);
  // Each restored row gets its own entry under the account that logged in: one for the card, one
  // for the copy.
  EXPECT_EQ(Value("SELECT group_concat(Tablitsa || ' ' || Polzovatel) FROM Istoriya_Izmeneniy WHERE Vid = 'Vosstanovlenie'")
                .toString(),
            "GOST tester,Vydacha_Kopiy tester");
}

TEST_F(UndeleteToolTest, SaysWhyItRestoresNothing) {
  // Puts another row under the deleted copy's key. The card's own key stays free, so the first
  // case shows that one taken key stops the card from coming back as well.
  TSqliteDatabase(Database(), TSqliteDatabase::TMode::ReadWrite)
      .Value("INSERT INTO Vydacha_Kopiy (ID_Vydachi, Nomer_Ekzemplyara) VALUES (?, 1)", {copy});
  // All five cases run on the same database, so each relies on the earlier ones having restored
  // nothing.
  const struct {
    QStringList args;
    QByteArray password;
    QString error;
  } cases[] = {
      {{QStringLiteral("--card"), QString::number(card)}, "secret-pw\n",
       QStringLiteral("The key %1 of the table Vydacha_Kopiy is taken by another record: nothing was restored").arg(copy)},
      {{QStringLiteral("--card"), QString::number(card + 1)}, "secret-pw\n",
       QStringLiteral("No deleted card has the key %1").arg(card + 1)},
      {{QStringLiteral("--card"), QStringLiteral("ГОСТ 1")}, "secret-pw\n",
       QStringLiteral("--card takes the key of the deleted card, a number, not 'ГОСТ 1'")},
      {{}, "secret-pw\n", QStringLiteral("undelete needs --card KEY, the key of the deleted card")},
      {{QStringLiteral("--card"), QString::number(card)}, "wrong-pw\n", QStringLiteral("Not a valid account name or password")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString() + " " + c.password.toStdString());
    const Outcome o = Undelete(c.args, c.password);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.err.contains(c.error)) << o.err.toStdString();
    ExpectOneErrorLine(o);
  }
  // Counted after all the cases: neither a card without its copy nor an entry about a restore may
  // be left behind.
  EXPECT_EQ(Value("SELECT count(*) FROM GOST").toInt(), 0);
  EXPECT_EQ(Value("SELECT count(*) FROM Istoriya_Izmeneniy WHERE Vid = 'Vosstanovlenie'").toInt(), 0);
}
// The card deleted last held the largest key its table handed out. A copy of the folder
// hands out new keys after it, so a card added there first neither takes the deleted card's
// key (and its history) nor keeps it from coming back.
TEST_F(UndeleteToolTest, ACopyOfTheFolderHandsOutNoKeyADeletedRowHad) {
  QTemporaryDir copied;
  ASSERT_EQ(InitIn(copied.path()).exitCode, 0);
  const Outcome copying = Admin({QStringLiteral("copy"), Dir(), copied.path()});
  ASSERT_EQ(copying.exitCode, 0) << copying.err.toStdString();
  {
    const QString path = copied.filePath(QStringLiteral("Data/Baza.dat"));
    TSqliteConnection store(path, DatabaseAccess(path, true), {}, QStringLiteral("tester"));
    for (const auto& [table, deleted] : {std::pair{GOST, card}, std::pair{Vydacha_Kopiy, copy}}) {
      SCOPED_TRACE(table.toStdString());
      const QVector<TStoreColumn> columns = store.Columns(table);
      QVector<QVariant> values(columns.size());
      // Position 1 is the card's name. The row for Vydacha_Kopiy is added with every column null,
      // since only the key it receives matters.
      if (table == GOST) values[1] = QStringLiteral("ГОСТ 2");
      // The deleted rows are not in the copied tables, so a count started afresh would hand out 1
      // again, the key the deleted card had, and 1 is not greater than 1.
      EXPECT_GT(store.OpenTable(table, columns)->Insert(values), deleted);
    }
  }
  // Spelled out in full because Undelete works on Dir(), and the card is to be restored in the
  // copy.
  const Outcome restored = Admin({QStringLiteral("undelete"), copied.path(), QStringLiteral("--card"), QString::number(card),
                                  QStringLiteral("--user"), QStringLiteral("tester"), QStringLiteral("--password-stdin")},
                                 "secret-pw\n");
  // Success needs the record of the deletion to have come over with the copy, and both old keys to
  // be still free beside the new rows.
  EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
}
}  // namespace
