/*
 * Checks the wording of database failures at two levels. First the message is built directly from
 * a result code, the engine's text and a system error number. Then it is provoked for real: a
 * store is opened on a file whose bytes were overwritten, or saves a row while a second connection
 * holds a write transaction. The fixtures keep a TestDatabase alive for the whole test, since the
 * connection string, the damaged path and the expected message all refer to its file.
 */
#include "Exceptions.h"
#include "Sqlite.h"
#include "SqliteError.h"
#include "Store.h"
#include "StoreServices.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>

// What the engine reports reaches the user as a message that names the file and the cause.

namespace {
const QString kFile = QStringLiteral("/srv/card index/Data/Baza.dat");

TEST(SqliteErrorTest, KnownCausesAreSaidInWords) {
  // Extended result codes must give the same text as their primary code, which SQLite keeps in the
  // low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
  const struct {
    int rc;
    const char* engine;
    // An errno value, or 0 for no system cause. Where it is set, its system text is expected in
    // brackets at the end of the message.
    int systemError;
    QString message;
  } cases[] = {
      {SQLITE_BUSY, "database is locked", 0,
       "The database '" + kFile + "' is being written by another program; try again in a moment"},
      {SQLITE_BUSY_SNAPSHOT, "database is locked", 0,
       "The database '" + kFile + "' is being written by another program; try again in a moment"},
      {SQLITE_READONLY, "attempt to write a readonly database", 0,
       "The database file '" + kFile + "' is read-only; changes cannot be saved"},
      {SQLITE_READONLY_CANTINIT, "attempt to write a readonly database", 0,
       "The database file '" + kFile + "' is read-only; changes cannot be saved"},
      {SQLITE_IOERR_WRITE, "disk I/O error", EIO,
       "The database '" + kFile + "' could not be read or written: disk I/O error (Input/output error)"},
      {SQLITE_FULL, "database or disk is full", 0,
       "The disk holding the database '" + kFile + "' is full; changes cannot be saved"},
      {SQLITE_NOTADB, "file is not a database", 0, "The file '" + kFile + "' is not a database"},
      {SQLITE_CORRUPT, "database disk image is malformed", 0,
       "The database '" + kFile +
           "' is damaged (Database disk image is malformed); normfond-admin check lists what it finds"},
      {SQLITE_CANTOPEN, "unable to open database file", ENOENT,
       "Cannot open the database '" + kFile + "': Unable to open database file (No such file or directory)"},
      {SQLITE_ERROR, "no such table: GOST", 0, "Database '" + kFile + "': No such table: GOST"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SqliteError(kFile, c.rc, QString::fromUtf8(c.engine), c.systemError).Message(), c.message) << c.engine;
}

TEST(SqliteErrorTest, EngineTextsStartWithACapitalAndLeaveTheFullStopToTheBox) {
  EXPECT_EQ(EngineText(QStringLiteral("database disk image is malformed.")), QStringLiteral("Database disk image is malformed"));
  EXPECT_EQ(EngineText(QStringLiteral("ошибка")), QStringLiteral("Ошибка"));
  // Empty text has no first letter to raise and no last character to drop, so it must come back
  // empty.
  EXPECT_EQ(EngineText(QString()), QString());
}

class StoreFailureTest : public ::testing::Test {
 protected:
  // Opening, listing the columns and reading all stand inside the try, so the message is caught
  // whichever step meets the damage. An empty result means nothing failed, which no expected
  // message equals.
  QString Failure() {
    try {
      auto store = OpenStoreConnection(TestDatabase::ConnectionString());
      store->ReadAll(QStringLiteral("GOST"), store->Columns(QStringLiteral("GOST")), [](qint64, QVector<QVariant>&) {});
    } catch (const EDatabaseError& e) {
      return e.Message();
    }
    return QString();
  }
  // Replaces the bytes of `file` from `offset` on with `bytes`.
  static void Overwrite(const QString& file, qint64 offset, const QByteArray& bytes) {
    // ReadWrite creates a missing file and does not truncate an existing one, so the same helper
    // can write a whole new file or patch one page in place. The bytes are flushed when `f` is
    // destroyed on return.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  TestDatabase db;
};

TEST_F(StoreFailureTest, AFileThatIsNoDatabaseIsNamed) {
  // Removed first so that nothing of the real database remains beyond the 8192 bytes written next.
  QFile::remove(db.DatabasePath());
  Overwrite(db.DatabasePath(), 0, QByteArray(8192, 'x'));
  EXPECT_EQ(Failure(), QStringLiteral("The file '%1' is not a database").arg(db.DatabasePath()));
}

TEST_F(StoreFailureTest, ADamagedDatabaseIsNamed) {
  db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                         "INSERT INTO GOST (Name_GOST) SELECT 'ГОСТ ' || i FROM n"));
  // Asked before the overwrite, while the schema and the table can still be read.
  const qint64 root = db.Exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'GOST'")).toLongLong();
  const qint64 pageSize = db.Exec(QStringLiteral("PRAGMA page_size")).toLongLong();
  // SQLite numbers pages from 1, so with 4096-byte pages root page 5 starts at byte 16384. Page 1,
  // with the file header and the schema, stays intact; 0xab is no valid b-tree page type, so
  // reading the table reports corruption rather than a file that is no database.
  Overwrite(db.DatabasePath(), (root - 1) * pageSize, QByteArray(int(pageSize), '\xab'));
  EXPECT_EQ(Failure(), QStringLiteral("The database '%1' is damaged (Database disk image is malformed); "
                                      "normfond-admin check lists what it finds")
                           .arg(db.DatabasePath()));
}

// While another program writes, a save waits and the program hears of the wait, so it can
// show a busy pointer; once the other writer is done the save goes through.
class BusyWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec(QStringLiteral("INSERT INTO GOST (Name_GOST) VALUES ('ГОСТ 1')"));
    // The short wait keeps the test of a writer that stays quick.
    store = OpenStoreConnection(TestDatabase::ConnectionString() + QStringLiteral(";Busy Timeout=150"));
    columns = store->Columns(QStringLiteral("GOST"));
    store->ReadAll(QStringLiteral("GOST"), columns, [&](qint64 id, QVector<QVariant>& values) {
      rowId = id;
      original = values;
    });
    other = std::make_unique<TSqliteDatabase>(db.DatabasePath(), TSqliteDatabase::TMode::ReadWrite);
    // Begun last: the row must be inserted and read before the other connection holds the
    // database.
    otherWrite = std::make_unique<TSqliteTransaction>(*other);
  }
  void Save() {
    QVector<QVariant> edited = original;
    // Index 1 has to be Name_GOST, the column the tests read back to see whether the save went
    // through.
    edited[1] = QStringLiteral("ГОСТ 2");
    store->Update(QStringLiteral("GOST"), columns, rowId, original, edited);
  }

  TestDatabase db;
  std::unique_ptr<TStoreConnection> store;
  QVector<TStoreColumn> columns;
  QVector<QVariant> original;
  qint64 rowId = 0;
  std::unique_ptr<TSqliteDatabase> other;
  // Declared after `other`, so it is destroyed first and the transaction ends before its
  // connection closes.
  std::unique_ptr<TSqliteTransaction> otherWrite;
  QList<bool> heard;
};

TEST_F(BusyWaitTest, ASaveWaitsForTheOtherWriterAndTellsOfTheWait) {
  const THookGuard busy = SetBusyWaitHandler([&](bool waiting) {
    heard << waiting;
    // Commits only on the first call, while the save is still waiting; the closing call with false
    // must not commit again.
    if (waiting) otherWrite->Commit();
  });
  ASSERT_NO_THROW(Save());
  // One start and one end are expected, however often the lock was tried in between.
  EXPECT_EQ(heard, (QList<bool>{true, false}));
  EXPECT_EQ(db.Exec(QStringLiteral("SELECT Name_GOST FROM GOST")).toString(), QStringLiteral("ГОСТ 2"));
}

TEST_F(BusyWaitTest, AWriterThatStaysGivesAMessageNamingTheFile) {
  const THookGuard busy = SetBusyWaitHandler([&](bool waiting) { heard << waiting; });
  QElapsedTimer waited;
  waited.start();
  try {
    Save();
    FAIL() << "saved while another program held the database";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The database '%1' is being written by another program; try again in a moment")
                               .arg(db.DatabasePath()));
  }
  EXPECT_EQ(heard, (QList<bool>{true, false}));
  EXPECT_LT(waited.elapsed(), 2000) << "the wait is the connection's own, not the default";
  // Ends the other transaction without a commit before the row is read back; the refused save must
  // have left the old name.
  otherWrite.reset();
  EXPECT_EQ(db.Exec(QStringLiteral("SELECT Name_GOST FROM GOST")).toString(), QStringLiteral("ГОСТ 1"));
}

TEST(StoreOptionsTest, ABusyTimeoutThatIsNoNumberOfMillisecondsIsRefused) {
  TestDatabase db;
  // One value is no number at all, the other is a number but negative; both must be refused on
  // opening, before any save.
  for (const QString& value : {QStringLiteral("soon"), QStringLiteral("-5")}) {
    try {
      OpenStoreConnection(TestDatabase::ConnectionString() + QStringLiteral(";Busy Timeout=") + value);
      // Does not leave the test, so the second value is still tried when the first is wrongly
      // accepted.
      ADD_FAILURE() << "opened with " << value.toStdString();
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("The connection option 'Busy Timeout' takes a number of milliseconds, not '%1'")
                                 .arg(value));
    }
  }
}
}  // namespace
