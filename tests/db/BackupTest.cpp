/*
 * Checks that a card index can be copied to one backup file while it is in use, and restored from
 * it with its cards and accounts. The fixture fills a database with numbered cards whose text
 * follows from their key, so a lost or half-written card shows when rows are compared. Backup
 * writes the file and Restore unpacks it into a second folder; later fixtures put another card
 * index in that folder or spoil the backup first. Refused and stopped runs are checked for what
 * they leave behind: no new files or folders, and unchanged old ones.
 */
#include "Backup.h"
#include "Exceptions.h"
#include "Schema.h"
#include "Sqlite.h"
#include "TestDatabase.h"
#include "Workgroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace {
// The text of the card with key `id`: long enough that a few thousand cards take many
// steps of a copy, and telling from its own key whether it was written whole.
QString Description(qint64 id) { return QStringLiteral("Описание карточки %1 ").arg(id).repeated(6).left(250); }

// Adds a card to the database of `db` in the transaction open there; returns its key.
qint64 InsertCard(TSqliteDatabase& db) {
  // The key is known only after the insert, and the text is made from it, so the card is first
  // saved as 'new' and then updated. A copy that caught it halfway would show that name.
  db.Value(QStringLiteral("INSERT INTO GOST (Name_GOST) VALUES ('new')"));
  const qint64 id = db.LastInsertRowId();
  db.Value(QStringLiteral("UPDATE GOST SET Name_GOST = ?, Opisanie_GOST = ? WHERE ID_GOST = ?"),
           {QStringLiteral("ГОСТ %1-2024").arg(id), Description(id), id});
  return id;
}

// Adds a card in a transaction of its own, as the program saves one; returns its key.
qint64 AddCard(TSqliteDatabase& db) {
  TSqliteTransaction transaction(db);
  const qint64 id = InsertCard(db);
  transaction.Commit();
  return id;
}

// Every card of the database at `path` as one line of text, in key order.
QStringList Cards(const QString& path) {
  // Opened for this call only and read-only, so the comparison itself changes nothing in the file.
  TSqliteDatabase db(path, TSqliteDatabase::TMode::ReadOnly);
  TSqliteStatement select(db, QStringLiteral("SELECT ID_GOST, Name_GOST, Opisanie_GOST FROM GOST ORDER BY ID_GOST"));
  QStringList cards;
  while (select.Step()) cards.append(select.Text(0) + QLatin1Char('|') + select.Text(1) + QLatin1Char('|') + select.Text(2));
  return cards;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs `sql` on the backup file, as a backup edited or damaged by another program.
void Edited(const QString& backup, const char* sql) {
  // The connection closes on return, so the edit is finished before a restore opens the file.
  TSqliteDatabase db(backup, TSqliteDatabase::TMode::ReadWrite);
  db.Exec(QString::fromUtf8(sql));
}

// A card index with a few thousand cards, the backup file's place and a second folder to
// restore into.
class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TSqliteDatabase writer(db.DatabasePath(), TSqliteDatabase::TMode::ReadWrite);
    // One transaction for the lot; a commit for each card would make the setup far slower.
    TSqliteTransaction transaction(writer);
    for (int i = 0; i < kCards; ++i) InsertCard(writer);
    transaction.Commit();
  }
  QString Workgroup() const { return db.Dir() + QStringLiteral("/Data/data.dm"); }
  QString BackupFile() const { return elsewhere.filePath(QStringLiteral("card-index.backup")); }
  QString RestoredDb() const { return elsewhere.filePath(QStringLiteral("restored/Data/Baza.dat")); }
  QString RestoredWorkgroup() const { return elsewhere.filePath(QStringLiteral("restored/Data/data.dm")); }
  // Never replaces: a second call in one test throws because the file exists.
  void Backup(const TCopyProgress& progress = {}) const {
    BackupCardIndex({db.DatabasePath(), Workgroup()}, BackupFile(), false, progress);
  }
  // Restores to a folder that does not exist until the first restore makes it.
  TRestoredAccounts Restore(bool replace = false) const {
    return RestoreCardIndex(BackupFile(), {RestoredDb(), RestoredWorkgroup()}, replace);
  }

  static constexpr int kCards = 3000;
  TestDatabase db;
  QTemporaryDir elsewhere;
};

TEST_F(BackupTest, TakenWhileAnotherConnectionWritesBetweenStepsHoldsTheCardIndexAsItBegan) {
  // Read before the backup starts: this is the state the backup must hold, whatever is added
  // later.
  const QStringList saved = Cards(db.DatabasePath());
  TSqliteDatabase writer(db.DatabasePath(), TSqliteDatabase::TMode::ReadWrite);
  int steps = 0;
  // Called between the steps of the copy on the same thread, so each step is followed by a
  // committed write from another connection.
  Backup([&](int copied, int total) {
    EXPECT_LE(copied, total);
    ++steps;
    AddCard(writer);  // saved by the program while the backup goes on
    // Returning false stops the backup with EAbort, so a copy that kept starting over would fail
    // the test at step 100 instead of running forever.
    return steps < 100;  // a copy started again by every write would never end
  });
  ASSERT_GT(steps, 2) << "the copy took too few steps for a write to come between them";

  EXPECT_EQ(Restore(), TRestoredAccounts::FromBackup);
  EXPECT_EQ(CheckDatabase(RestoredDb()), QStringList());
  EXPECT_EQ(Cards(RestoredDb()), saved);
  // Proves that the writes did happen: with 12 steps the source holds 3012 cards, and the backup
  // still 3000.
  EXPECT_EQ(Cards(db.DatabasePath()).size(), saved.size() + steps);
}

TEST_F(BackupTest, TakenWhileAnotherThreadWritesRestoresEveryRowSavedBeforeIt) {
  std::atomic<bool> done{false};
  std::atomic<qint64> lastSaved{0};
  // The thread opens a connection of its own and saves cards one after another until told to stop.
  std::thread program([&] {
    TSqliteDatabase writer(db.DatabasePath(), TSqliteDatabase::TMode::ReadWrite);
    while (!done) lastSaved = AddCard(writer);
  });
  while (lastSaved == 0) std::this_thread::yield();
  // Keys run from 1 without gaps, so the last key is also the number of cards: 3001 after the
  // thread's first one.
  const qint64 savedBefore = lastSaved;
  // An exception leaving the test here would destroy a thread not yet joined, which ends the whole
  // program. It is recorded as a failure instead, and the thread is stopped and joined below.
  try {
    Backup();
  } catch (const Exception& e) {
    ADD_FAILURE() << e.Message().toStdString();
  }
  done = true;
  program.join();

  Restore();
  EXPECT_EQ(CheckDatabase(RestoredDb()), QStringList());
  const QStringList cards = Cards(RestoredDb());
  // Cards saved during the copy may or may not be in it, so only the lower bound is fixed.
  EXPECT_GE(cards.size(), savedBefore);
  QStringList whole;  // every key from the first to the last, each card as written
  for (qint64 id = 1; id <= cards.size(); ++id)
    whole.append(QStringLiteral("%1|ГОСТ %1-2024|%2").arg(id).arg(Description(id)));
  // Fails on a missing key as well as on a card copied between its insert and its update.
  EXPECT_EQ(cards, whole);
}

TEST_F(BackupTest, IsReadableByItsOwnerOnlyAndReplacesAFileOnlyWhenAsked) {
  Backup();
  // Qt reports the rights of the owner and of the current user separately; with both read and
  // write pairs taken away, no right for group, others or execution may be left.
  EXPECT_EQ(QFileInfo(BackupFile()).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner |
                                                        QFile::WriteOwner),
            QFile::Permissions());
  const QByteArray first = Bytes(BackupFile());
  EXPECT_THROW(Backup(), EDatabaseError);
  // The refused backup did not touch the earlier file.
  EXPECT_EQ(Bytes(BackupFile()), first);
  TSqliteDatabase writer(db.DatabasePath(), TSqliteDatabase::TMode::ReadWrite);
  AddCard(writer);
  BackupCardIndex({db.DatabasePath(), Workgroup()}, BackupFile(), true);
  Restore();
  // The extra card was added after the first backup, so 3001 cards show that the file really was
  // replaced.
  EXPECT_EQ(Cards(RestoredDb()).size(), kCards + 1);
}

TEST_F(BackupTest, StoppedByItsProgressLeavesNothing) {
  // Refuses at the first report of progress, while the copy is still unfinished.
  EXPECT_THROW(Backup([](int, int) { return false; }), EAbort);
  EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(BackupTest, RestoredIntoANewFolderBringsTheAccountsAndNoTableOfTheBackup) {
  Backup();
  EXPECT_EQ(Restore(), TRestoredAccounts::FromBackup);
  EXPECT_TRUE(TWorkgroup::Load(RestoredWorkgroup()).Verify(QStringLiteral("tester"), QStringLiteral("secret")));
  // Hidden files are included, so neither a journal nor a temporary file may remain beside the
  // two.
  EXPECT_EQ(QDir(QFileInfo(RestoredDb()).path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({QStringLiteral("Baza.dat"), QStringLiteral("data.dm")}));
  TSqliteDatabase restored(RestoredDb(), TSqliteDatabase::TMode::ReadOnly);
  // The backup carries the accounts in a table of its own, Backup_Workgroup, which must not end up
  // in the restored card index.
  EXPECT_EQ(restored.Value(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name LIKE 'Backup%'")).toInt(), 0);
}

TEST_F(BackupTest, RestoredIntoMissingFoldersGivesThemNoOtherUsersBits) {
  Backup();
  // With no mask, the folders get exactly the rights the restore asks for; a usual mask would
  // remove some and hide a careless request. The mask belongs to the whole process, so it is put
  // back right after.
  const mode_t before = ::umask(0);
  Restore();
  ::umask(before);
  // Both levels are new, "restored" and "restored/Data", and each has to be closed to other users.
  for (const QString& folder : {elsewhere.filePath(QStringLiteral("restored")), QFileInfo(RestoredDb()).path()})
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther), 0)
        << folder.toStdString();
}

// A card index of its own in the folder restored into, with the account "other".
class RestoreOverTest : public BackupTest {
 protected:
  void SetUp() override {
    // The base goes first: the backup taken next must already hold its cards.
    BackupTest::SetUp();
    Backup();
    CreateCardIndex(RestoredDb(), RestoredWorkgroup(), QStringLiteral("other"), QStringLiteral("pw"),
                    TWorkgroup::Strength::Minimal);
  }
};

TEST_F(RestoreOverTest, ChangesNothingUnlessAskedToReplace) {
  const QByteArray database = Bytes(RestoredDb());
  const QByteArray accounts = Bytes(RestoredWorkgroup());
  EXPECT_THROW(Restore(), EDatabaseError);
  EXPECT_EQ(Bytes(RestoredDb()), database);
  EXPECT_EQ(Bytes(RestoredWorkgroup()), accounts);
}

TEST_F(RestoreOverTest, ReplacesTheCardsUnderAnOpenConnectionAndKeepsTheAccounts) {
  // Stays open across the restore, as a running program's connection would.
  TSqliteDatabase program(RestoredDb(), TSqliteDatabase::TMode::ReadWrite);
  ASSERT_EQ(program.Value(QStringLiteral("SELECT count(*) FROM GOST")).toInt(), 0);

  EXPECT_EQ(Restore(true), TRestoredAccounts::KeptExisting);
  // Asked through the connection opened before. Had a new file been put in place of the old one,
  // this connection would still read the old file and count 0.
  EXPECT_EQ(program.Value(QStringLiteral("SELECT count(*) FROM GOST")).toInt(), kCards);
  EXPECT_EQ(CheckDatabase(RestoredDb()), QStringList());
  const TWorkgroup workgroup = TWorkgroup::Load(RestoredWorkgroup());
  // The backup holds "tester", so finding only "other" shows that its accounts were left aside.
  EXPECT_EQ(workgroup.AccountNames(), QStringList{QStringLiteral("other")});
}

TEST_F(RestoreOverTest, ABackupLackingATableReplacesNothing) {
  Edited(BackupFile(), "DROP TABLE GOST");
  const QByteArray database = Bytes(RestoredDb());
  EXPECT_THROW(Restore(true), EDatabaseError);
  // Even when told to replace, the restore has to find the missing table before it writes to the
  // card index.
  EXPECT_EQ(Bytes(RestoredDb()), database);
  EXPECT_EQ(CheckDatabase(RestoredDb()), QStringList());
}

// What a restore refuses, and the file that made it refuse.
struct RefusedBackup {
  const char* name;
  // A part of the expected error message, not the whole of it.
  const char* message;
  // Receives the path of a good backup, to spoil or replace, and the path of the database it was
  // taken from.
  void (*make)(const QString& backup, const QString& cardIndex);
};

void Damaged(const QString& backup, const QString&) {
  QFile file(backup);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Only 4096 bytes in the middle change. The start of the file stays intact, so it still opens as
  // a database and the damage has to be found by checking its content.
  file.seek(file.size() / 2);
  file.write(QByteArray(4096, '\x55'));
}
void PlainCardIndex(const QString& backup, const QString& cardIndex) {
  // QFile::copy does not overwrite, so the backup has to go first.
  QFile::remove(backup);
  ASSERT_TRUE(QFile::copy(cardIndex, backup));
}
void Text(const QString& backup, const QString&) {
  QFile file(backup);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // 65 bytes repeated 20 times make 1300, well over the 100 bytes of an SQLite header, so the file
  // is refused for its content and not for being too short.
  file.write(QByteArray("Not a backup at all, but long enough to look like a file header. ").repeated(20));
}
void Missing(const QString& backup, const QString&) { QFile::remove(backup); }
void WithoutCards(const QString& backup, const QString&) { Edited(backup, "DROP TABLE GOST"); }
void WithoutAColumn(const QString& backup, const QString&) {
  Edited(backup, "ALTER TABLE Izmeneniya DROP COLUMN Opisanie_Izmeneniya");
}
// The table stays and only its row goes, so the backup still has the right tables.
void WithoutAccounts(const QString& backup, const QString&) { Edited(backup, "DELETE FROM Backup_Workgroup"); }
void WithNoAccount(const QString& backup, const QString&) {
  // Leaves a heading line and its line break with no account after it: well formed, but nobody
  // could log in to what was restored. The cast keeps the value a blob.
  Edited(backup, "UPDATE Backup_Workgroup SET Content = CAST('Normfond workgroup 1' || char(10) AS BLOB)");
}

class RestoreRefusalTest : public BackupTest, public ::testing::WithParamInterface<RefusedBackup> {};

TEST_P(RestoreRefusalTest, MakesNoFolderAndNamesTheBackup) {
  Backup();
  // The backup is made properly first, so the one change made here is the only reason for the
  // refusal.
  GetParam().make(BackupFile(), db.DatabasePath());
  try {
    Restore();
    ADD_FAILURE() << "restored";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(BackupFile())) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QLatin1String(GetParam().message))) << e.Message().toStdString();
    // The user knows only the backup's own name, so the message must not mention a temporary file.
    EXPECT_FALSE(e.Message().contains(QLatin1String(".part"))) << "names a file of its own making: "
                                                                << e.Message().toStdString();
  }
  // Not even the outer folder exists: the backup is refused before anything is created for the
  // restore.
  EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("restored"))));
}

INSTANTIATE_TEST_SUITE_P(Backups, RestoreRefusalTest,
                         ::testing::Values(RefusedBackup{"damaged", "damaged", Damaged},
                                           RefusedBackup{"card_index", "no backup of a card index", PlainCardIndex},
                                           RefusedBackup{"text", "is not a database", Text},
                                           RefusedBackup{"missing", "does not exist", Missing},
                                           RefusedBackup{"no_cards", "Table 'GOST' not found", WithoutCards},
                                           RefusedBackup{"no_column", "Izmeneniya: Field 'Opisanie_Izmeneniya' not found",
                                                         WithoutAColumn},
                                           RefusedBackup{"no_accounts", "accounts it holds are damaged", WithoutAccounts},
                                           RefusedBackup{"not_one_account", "not one account", WithNoAccount}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
