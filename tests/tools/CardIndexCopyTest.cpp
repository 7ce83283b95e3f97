// The copy's writing, in this process: the rows of each table go to the target a batch at
// a time as the source reads them, all in one transaction, and arrive exactly as stored.
#include "CardIndexCopy.h"
#include "CardIndexNames.h"
#include "ChangeHistory.h"
#include "DatabaseAccess.h"
#include "DemoData.h"
#include "Schema.h"
#include "Sqlite.h"
#include "SqliteConnection.h"
#include "TableContents.h"
#include "TableDefinitions.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Hands on the cells of another sink's reads, counting the rows.
class TCountingSink final : public TCellSink {
 public:
  TCountingSink(TCellSink& inner, qsizetype& rows) : inner_(inner), rows_(rows) {}
  void Row(qint64 rowId) override {
    ++rows_;
    inner_.Row(rowId);
  }
  void Value(const QVariant& value) override { inner_.Value(value); }
  void Utf8(const char* utf8, qsizetype size) override { inner_.Utf8(utf8, size); }
  void Integer(qint64 value) override { inner_.Integer(value); }

 private:
  TCellSink& inner_;
  qsizetype& rows_;
};

// A table of another store whose reads count the rows they hand on.
class TCountingTable final : public TStoreTable {
 public:
  TCountingTable(std::unique_ptr<TStoreTable> inner, qsizetype& rows)
      : TStoreTable(inner->Columns()), inner_(std::move(inner)), rows_(rows) {}
  qint64 RowCount() override { return inner_->RowCount(); }
  void ReadCells(TCellSink& sink) override {
    TCountingSink counting(sink, rows_);
    inner_->ReadCells(counting);
  }
  void ReadMatching(const QString& column, const QVariant& value, TCellSink& sink) override {
    TCountingSink counting(sink, rows_);
    inner_->ReadMatching(column, value, counting);
  }
  qint64 Insert(QVector<QVariant>& values) override { return inner_->Insert(values); }
  void Update(qint64 rowId, const QVector<QVariant>& original, QVector<QVariant>& values) override {
    inner_->Update(rowId, original, values);
  }
  bool ReadRow(qint64 rowId, QVector<QVariant>& values) override { return inner_->ReadRow(rowId, values); }
  void Delete(qint64 rowId, const QVector<QVariant>& original) override { inner_->Delete(rowId, original); }

 private:
  std::unique_ptr<TStoreTable> inner_;
  qsizetype& rows_;
};

// Another store, counting in `rowsRead` every row its tables' reads have handed on.
class TCountingStore final : public TStoreConnection {
 public:
  explicit TCountingStore(TStoreConnection& inner) : inner_(inner) {}
  bool ReadOnly() const override { return inner_.ReadOnly(); }
  QVector<TStoreColumn> Columns(const QString& table) override { return inner_.Columns(table); }
  using TStoreConnection::OpenTable;
  std::unique_ptr<TStoreTable> OpenTable(const QString& table, const QVector<TStoreColumn>& columns,
                                         const TChangeHistory& history) override {
    return std::make_unique<TCountingTable>(inner_.OpenTable(table, columns, history), rowsRead);
  }
  void InsertRestored(const QVector<TRestoredRow>& rows) override { inner_.InsertRestored(rows); }

  qsizetype rowsRead = 0;

 private:
  TStoreConnection& inner_;
};

// One Append a copy made: its table, its rows, and the rows the source had read by then.
struct TBatch {
  QString table;
  qsizetype rows = 0;
  qsizetype readBefore = 0;
};

// A SQLite card index as the copy's target, noting every Append; refuses the one numbered
// `refused` (from 1) as a full disk would.
class TRecordingTarget final : public TImportTarget {
 public:
  TRecordingTarget(const QString& dbPath, const qsizetype& sourceRows)
      : inner_(SqliteImportTarget(dbPath)), sourceRows_(sourceRows) {}
  QString Name() const override { return inner_->Name(); }
  qsizetype RowCount(const QString& table) override { return inner_->RowCount(table); }
  void InTransaction(const std::function<void()>& work) override { inner_->InTransaction(work); }
  void Clear(const QString& table) override { inner_->Clear(table); }
  void Append(const TImportTable& table) override {
    batches.push_back({table.name, table.rows.size(), sourceRows_});
    if (qsizetype(batches.size()) == refused) throw EDatabaseError(QStringLiteral("database or disk is full"));
    inner_->Append(table);
  }

  std::vector<TBatch> batches;
  qsizetype refused = 0;

 private:
  std::unique_ptr<TImportTarget> inner_;
  const qsizetype& sourceRows_;
};

// The new card index at `path`, with the demonstration cards when `demo` says so.
QString MadeCardIndex(const QString& path, bool demo) {
  CreateDatabase(path);
  if (demo) FillDemo(path);
  return path;
}

// The demonstration card index with a gap in its card keys and entries in its table of
// changes, copied into a new one.
class CardIndexCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TSqliteDatabase db(sourcePath, TSqliteDatabase::TMode::ReadWrite);
    db.Exec(QStringLiteral("DELETE FROM GOST WHERE ID_GOST = (SELECT min(ID_GOST) FROM GOST)"));
    for (int entry = 1; entry <= 7; ++entry)
      db.Value(QStringLiteral("INSERT INTO Istoriya_Izmeneniy (ID_Zapisi, Tablitsa, Klyuch, ID_GOST, Vid, Polzovatel, "
                              "Rabochee_Mesto, Vremya, Znacheniya) VALUES (?, 'GOST', ?, ?, 'Izmenenie', 'ivanov', "
                              "'ws-7', '2026-03-01 08:00:00', '[[\"Name_GOST\",\"t:ГОСТ 1\",\"t:ГОСТ 2\"]]')"),
               {entry * 2, entry, entry});
  }

  // The six tables and the table of changes, every column.
  QVector<TCopiedTable> Tables() {
    const auto every = [](const QString&, const QString&) { return true; };
    return CardIndexTables(counting, every) << CopiedTable(counting, HistoryTableDefinition().name, every);
  }

  QTemporaryDir folder;
  const QString sourcePath = MadeCardIndex(folder.filePath(QStringLiteral("source.dat")), true);
  const QString targetPath = MadeCardIndex(folder.filePath(QStringLiteral("target.dat")), false);
  TSqliteConnection sourceStore{sourcePath, DatabaseAccess(sourcePath, false)};
  TCountingStore counting{sourceStore};
};

TEST_F(CardIndexCopyTest, WritesEachBatchBeforeReadingOnAndCopiesEveryRowExactly) {
  constexpr qsizetype kBatch = 3;
  TRecordingTarget target(targetPath, counting.rowsRead);
  const QVector<TImportCount> counts = CopyTables(counting, Tables(), target, kBatch);

  qsizetype written = 0;
  for (const TBatch& batch : target.batches) {
    SCOPED_TRACE(batch.table.toStdString());
    EXPECT_LE(batch.rows, kBatch);
    written += batch.rows;
    EXPECT_EQ(batch.readBefore, written) << "the source was read beyond the rows written";
  }
  TSqliteConnection copied(targetPath, DatabaseAccess(targetPath, false));
  ASSERT_EQ(counts.size(), Tables().size());
  for (const TImportCount& count : counts) {
    SCOPED_TRACE(count.table.toStdString());
    const TableRows rows = ReadTable(sourceStore, count.table);
    EXPECT_EQ(ReadTable(copied, count.table), rows);
    EXPECT_EQ(count.read, rows.size());
    EXPECT_EQ(count.written, rows.size());
    const auto batches = std::count_if(target.batches.begin(), target.batches.end(),
                                       [&](const TBatch& b) { return b.table == count.table && b.rows > 0; });
    EXPECT_EQ(batches, (rows.size() + kBatch - 1) / kBatch);
  }
  EXPECT_GT(ReadTable(copied, dbname::GOST).size(), 2 * kBatch) << "the demonstration cards cross several batches";
}

TEST_F(CardIndexCopyTest, ARefusedBatchUndoesTheBatchesWrittenBefore) {
  TRecordingTarget target(targetPath, counting.rowsRead);
  target.refused = 3;
  TSqliteConnection copied(targetPath, DatabaseAccess(targetPath, false));
  const TableRows statusWords = ReadTable(copied, dbname::Sostoyanie);
  try {
    CopyTables(counting, Tables(), target, 2);
    FAIL() << "the copy went on past a refused batch";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot write the table GOST: database or disk is full"));
  }
  ASSERT_EQ(target.batches.size(), 3u);
  EXPECT_EQ(ReadTable(copied, dbname::GOST), TableRows{});
  EXPECT_EQ(ReadTable(copied, dbname::Sostoyanie), statusWords) << "the status words the card index came with stay";
}
}  // namespace
