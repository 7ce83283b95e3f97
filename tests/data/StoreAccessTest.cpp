/*
 * Changes the permission bits of a temporary database, its folder and its shared-memory file, then
 * opens the store and tries to save. Modes are set before the TWithoutFileOverride object is made,
 * and the store is opened and used while that object lives. Open leaves the columns and the row it
 * read in the fixture, where the save helpers take them from, so it has to run before them.
 * Refused saves are checked by their message and by reading the table again.
 */
#include "DatabaseAccess.h"
#include "Exceptions.h"
#include "FileOverride.h"
#include "Store.h"
#include "TestDatabase.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// A card index that this user may only read is opened for browsing; the first save says
// why it cannot be made and changes nothing.

namespace {
bool SetMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

// The mask drops the file type and keeps the permission bits: a regular file of mode 0444 gives
// 0444, not 0100444. If stat fails the result is 0, which matches none of the modes expected here.
mode_t ModeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class StoreAccessTest : public ::testing::Test {
 protected:
  void SetUp() override { db.Exec(QStringLiteral("INSERT INTO GOST (Name_GOST) VALUES ('ГОСТ 1')")); }
  // Runs after a failed assertion too, and before `db` is destroyed: files can be removed from a
  // folder only while it is writable.
  void TearDown() override {
    SetMode(Folder(), 0755);
    SetMode(db.DatabasePath(), 0644);
  }
  QString Folder() const { return QFileInfo(db.DatabasePath()).absolutePath(); }
  QString SharedMemory() const { return db.DatabasePath() + QStringLiteral("-shm"); }

  // Fills `columns`, `rowId` and `row` as a side effect, replacing what an earlier call left
  // there.
  std::unique_ptr<TStoreConnection> Open() {
    auto store = OpenStoreConnection(TestDatabase::ConnectionString());
    columns = store->Columns(QStringLiteral("GOST"));
    store->ReadAll(QStringLiteral("GOST"), columns, [&](qint64 id, QVector<QVariant>& values) {
      rowId = id;
      row = values;
    });
    return store;
  }
  // Every kind of write fails with `message` and the stored rows stay as they were.
  void ExpectSavesRefused(TStoreConnection& store, const QString& message) {
    QVector<QVariant> edited = row;
    edited[1] = QStringLiteral("ГОСТ 2");
    QVector<QVariant> added(columns.size());
    // All three go through the same open store, so the second and third refusals also show that an
    // earlier one did not change the answer.
    const std::function<void()> writes[] = {
        [&] { store.Update(QStringLiteral("GOST"), columns, rowId, row, edited); },
        [&] { store.Insert(QStringLiteral("GOST"), columns, added); },
        [&] { store.Delete(QStringLiteral("GOST"), columns, rowId, row); }};
    for (const auto& write : writes) {
      try {
        write();
        ADD_FAILURE() << "a read-only card index was written";
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), message);
      }
    }
    QStringList names;
    store.ReadAll(QStringLiteral("GOST"), columns, [&](qint64, QVector<QVariant>& values) { names << values[1].toString(); });
    // A single row with the old name rules out all three writes at once: an update would change
    // the name, an insert add a second one, a delete leave none.
    EXPECT_EQ(names, QStringList{QStringLiteral("ГОСТ 1")});
  }

  TestDatabase db;
  QVector<TStoreColumn> columns;
  QVector<QVariant> row;
  qint64 rowId = 0;
};

TEST_F(StoreAccessTest, AReadOnlyFileOrFolderIsBrowsedAndNotWritten) {
  const struct {
    mode_t file;
    mode_t folder;
    // With both write-protected the file is named. With 0644 in 0555 the file itself could be
    // written, but SQLite cannot create its companion files beside it, so the folder is the cause
    // to name.
    bool fileNamed;  // else the folder
  } cases[] = {{0444, 0555, true}, {0644, 0555, false}, {0444, 0755, true}};  // the last makes companion files
  for (const auto& c : cases) {
    ASSERT_TRUE(SetMode(db.DatabasePath(), c.file));
    ASSERT_TRUE(SetMode(Folder(), c.folder));
    // Lives for one round only, so it is gone before the next round changes modes. `store` is
    // declared after it and therefore closes first.
    TWithoutFileOverride asUser;
    std::unique_ptr<TStoreConnection> store;
    ASSERT_NO_THROW(store = Open()) << std::oct << c.file << " in " << c.folder;
    EXPECT_TRUE(store->ReadOnly());
    EXPECT_EQ(row.value(1), QVariant(QStringLiteral("ГОСТ 1")));
    ExpectSavesRefused(
        *store, c.fileNamed
                    ? QStringLiteral("The database file '%1' is read-only; changes cannot be saved").arg(db.DatabasePath())
                    : QStringLiteral("The folder '%1' of the database cannot be written; changes cannot be saved")
                          .arg(Folder()));
  }
}

// The counterpart with the modes untouched: a ReadOnly() that was true for every database would
// fail here.
TEST_F(StoreAccessTest, AWritableCardIndexIsNotReadOnly) {
  TWithoutFileOverride asUser;
  auto store = Open();
  EXPECT_FALSE(store->ReadOnly());
}

// A run on a write-protected database leaves its shared-memory file write-protected too;
// once the database may be written again, saves work again.
class StaleSharedMemoryTest : public StoreAccessTest {
 protected:
  void SetUp() override {
    StoreAccessTest::SetUp();
    ASSERT_TRUE(SetMode(db.DatabasePath(), 0444));
    {
      TWithoutFileOverride asUser;
      // The returned connection is not kept, so it closes at once and leaves its shared-memory
      // file behind.
      Open();
    }
    ASSERT_TRUE(QFileInfo::exists(SharedMemory()));
    // SQLite gives the companion file the mode of the database file. Checked here because without
    // a write-protected file the tests below would prove nothing.
    ASSERT_EQ(ModeOf(SharedMemory()), mode_t(0444));
    ASSERT_TRUE(SetMode(db.DatabasePath(), 0644));
  }
  void Save(TStoreConnection& store) {
    QVector<QVariant> edited = row;
    edited[1] = QStringLiteral("ГОСТ 2");
    store.Update(QStringLiteral("GOST"), columns, rowId, row, edited);
  }
};

TEST_F(StaleSharedMemoryTest, IsReportedAndMadeWritableAgain) {
  TWithoutFileOverride asUser;
  const QString problem = QStringLiteral(
                              "The file '%1' beside the database cannot be written (a run that could only read the "
                              "database left it so); changes cannot be saved until it is made writable, or removed "
                              "while nobody has the card index open")
                              .arg(SharedMemory());
  // Asked before Open, because once the store has been opened and has saved, the list is expected
  // to be empty.
  EXPECT_TRUE(StaleCompanionFiles(db.DatabasePath()).contains(problem));
  auto store = Open();
  EXPECT_FALSE(store->ReadOnly());
  ASSERT_NO_THROW(Save(*store));
  EXPECT_EQ(db.Exec(QStringLiteral("SELECT Name_GOST FROM GOST")).toString(), QStringLiteral("ГОСТ 2"));
  EXPECT_EQ(StaleCompanionFiles(db.DatabasePath()), QStringList());
}

TEST_F(StaleSharedMemoryTest, OfAnotherUserIsNamedAtTheFirstSave) {
  // Only the owner or root may change a file's mode, so Open cannot make this one writable and the
  // store stays read-only.
  if (::chown(QFile::encodeName(SharedMemory()).constData(), 65534, 65534) != 0)
    GTEST_SKIP() << "giving a file to another user needs root";
  TWithoutFileOverride asUser;
  auto store = Open();
  EXPECT_TRUE(store->ReadOnly());
  ExpectSavesRefused(*store, StaleCompanionFiles(db.DatabasePath()).value(0));
  // value(0) of an empty list is an empty string, so this makes sure that the message compared
  // above was a real one naming the file.
  EXPECT_TRUE(StaleCompanionFiles(db.DatabasePath()).value(0).contains(SharedMemory()));
}
}  // namespace
