/*
 * Writes a card index into one SQLite file and brings it back. A backup copies the database's
 * pages inside a read transaction, then adds a table holding the bytes of the workgroup file. A
 * restore checks the backup's pages, its accounts and its tables, in that order, then prepares a
 * complete database and, where none exists, a workgroup file under temporary names, and puts them
 * in place last. Both directions share the page copy and its progress reports; a cancelled copy
 * throws before any file is put in place.
 */
#include "Backup.h"

#include "AtomicFile.h"
#include "DatabaseAccess.h"
#include "Exceptions.h"
#include "Schema.h"
#include "Sqlite.h"
#include "SqliteBackup.h"
#include "TableDdl.h"
#include "Workgroup.h"
#include "Wording.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {
// Pages copied between two reports of progress: 256 KiB of pages of 4 KiB.
constexpr int kPagesPerStep = 64;
// The table of a backup that holds the workgroup file; a card index has no such table.
const QString kAccountsTable = QStringLiteral("Backup_Workgroup");

// A read transaction: every read of `db` until it ends sees the database as it stood when
// it began, while other connections go on writing (the database is in WAL mode).
class TSnapshot {
 public:
  explicit TSnapshot(TSqliteDatabase& db) : db_(db) {
    db_.Exec(QStringLiteral("BEGIN"));
    // BEGIN alone fixes nothing in SQLite: the transaction is deferred and takes its view of the
    // database at the first read. This count is run for that effect and its result is dropped.
    db_.Value(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
  }
  ~TSnapshot() {
    // An exception leaving a destructor, for instance while a cancelled copy unwinds, would end
    // the program.
    try {
      db_.Exec(QStringLiteral("COMMIT"));
    } catch (const Exception&) {
      // A read transaction has nothing to lose; the connection closes next.
    }
  }
  // A copy would send a second COMMIT for the same transaction.
  TSnapshot(const TSnapshot&) = delete;
  TSnapshot& operator=(const TSnapshot&) = delete;

 private:
  TSqliteDatabase& db_;
};

// Copies the whole of `source` over `target`, asking `progress` between steps whether to go on.
// With 150 pages it reports 64, then 128; the third step completes the copy and ends the loop, and
// the closing call reports 150 of 150. An empty `progress` copies without reports and cannot be
// cancelled.
void Copy(TSqliteDatabase& target, TSqliteDatabase& source, const TCopyProgress& progress) {
  TSqliteBackup backup(target, source);
  while (!backup.Step(kPagesPerStep))
    if (progress && !progress(backup.PageCount() - backup.Remaining(), backup.PageCount())) throw EAbort();
  // The answer is ignored here, as the copy is already complete.
  if (progress) progress(backup.PageCount(), backup.PageCount());
}

// Returns the bytes as they stand, without parsing them: a backup stores even a workgroup file
// that a restore would later refuse in BackupAccounts.
QByteArray ReadWorkgroup(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EDatabaseError(Worded("Cannot read the workgroup file '%1': %2", "Не удаётся прочитать файл рабочей группы «%1»: %2").arg(path, file.errorString()));
  return file.readAll();
}

// SQLite answers one row "ok" for a sound database and otherwise one row for each problem, here at
// most ten. The list must equal exactly that one row, so an empty answer is refused too.
void RequireIntact(TSqliteDatabase& backup) {
  QStringList problems;
  TSqliteStatement check(backup, QStringLiteral("PRAGMA integrity_check(10)"));
  while (check.Step()) problems.append(check.Text(0));
  if (problems != QStringList{QStringLiteral("ok")})
    throw EDatabaseError(Worded("Cannot restore '%1': the backup is damaged (%2); nothing was changed",
                                "Не удаётся восстановить «%1»: резервная копия повреждена (%2); ничего не изменено")
                             .arg(backup.Path(), problems.join(QStringLiteral("; "))));
}

EDatabaseError NotACardIndex(const QString& backup, const QString& why) {
  return EDatabaseError(
      Worded("Cannot restore '%1': it is no backup of a card index (%2); nothing was changed",
             "Не удаётся восстановить «%1»: это не резервная копия картотеки (%2); ничего не изменено").arg(backup, why));
}

// The six tables with their fields, as the card index windows open them.
void RequireTables(TSqliteDatabase& backup) {
  const QStringList problems = CheckTables(backup);
  if (!problems.isEmpty()) throw NotACardIndex(backup.Path(), problems.join(QStringLiteral("; ")));
}

// The backup's workgroup file, read as one: a restore never leaves accounts nobody can read.
QByteArray BackupAccounts(TSqliteDatabase& backup) {
  // Asked first so that an ordinary card index, which lacks this table, gets a message saying so
  // instead of an SQL error from the SELECT below.
  const QVariant tables = backup.Value(
      QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?"), {kAccountsTable});
  if (tables.toInt() != 1) throw NotACardIndex(backup.Path(), Worded("it holds no accounts", "в ней нет учётных записей"));
  const QByteArray accounts =
      backup.Value(QStringLiteral("SELECT Content FROM %1").arg(SqlIdentifier(kAccountsTable))).toByteArray();
  try {
    // The parsed workgroup is used for this check and dropped; the caller gets the stored bytes.
    // The error thrown for an empty account list is caught just below and wrapped like a parsing
    // error.
    if (TWorkgroup::FromText(accounts, backup.Path()).AccountNames().isEmpty())
      throw EDatabaseError(Worded("not one account", "ни одной учётной записи"));
  } catch (const EDatabaseError& e) {
    throw EDatabaseError(Worded("Cannot restore '%1': the accounts it holds are damaged (%2); nothing was changed",
                                "Не удаётся восстановить «%1»: её учётные записи повреждены (%2); ничего не изменено")
                             .arg(backup.Path(), e.Message()));
  }
  return accounts;
}

}  // namespace

void BackupCardIndex(const TCardIndexFiles& cardIndex, const QString& backupPath, bool replace,
                     const TCopyProgress& progress) {
  const QString& dbPath = cardIndex.database;
  if (!replace && QFileInfo::exists(backupPath))
    throw EDatabaseError(Worded("Cannot write the backup '%1': the file exists",
                                "Не удаётся записать резервную копию «%1»: такой файл уже есть")
                             .arg(backupPath));
  // Read before the temporary file is made, so an unreadable workgroup file ends the backup before
  // any page is copied.
  const QByteArray accounts = ReadWorkgroup(cardIndex.workgroup);
  TSqliteDatabase source(dbPath, DatabaseAccess(dbPath, false).mode);
  TAtomicFile built(backupPath, S_IRUSR | S_IWUSR);
  {
    // The block closes this connection before Commit gives the file its final name.
    TSqliteDatabase target(built.Path(), TSqliteDatabase::TMode::ReadWrite);
    {
      // One transaction spans all steps of the copy. Without it each step would read the database
      // afresh, and a write by another connection in between would make SQLite start the copy
      // over.
      const TSnapshot snapshot(source);
      Copy(target, source, progress);
    }
    // One file alone, readable where nothing can be written beside it.
    target.Exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    // Has to follow the copy, which replaces the target's whole content, tables included.
    target.Exec(CreateTableSql(kAccountsTable, {QStringLiteral("Content BLOB")}, TSqlDialect::Sqlite));
    target.Value(QStringLiteral("INSERT INTO %1 (Content) VALUES (?)").arg(SqlIdentifier(kAccountsTable)), {accounts});
  }
  built.Commit(replace ? TAtomicFile::TCommit::Replace : TAtomicFile::TCommit::Create);
}

TRestoredAccounts RestoreCardIndex(const QString& backupPath, const TCardIndexFiles& cardIndex, bool replace,
                                   const TCopyProgress& progress) {
  const QString& dbPath = cardIndex.database;
  const QString& workgroupPath = cardIndex.workgroup;
  if (!QFileInfo(backupPath).isFile())
    throw EDatabaseError(Worded("Cannot restore '%1': the file does not exist", "Не удаётся восстановить «%1»: такого файла нет").arg(backupPath));
  TSqliteDatabase backup(backupPath, DatabaseAccess(backupPath, false).mode);
  // Comes before the other checks because they read tables, whose content means nothing if the
  // pages are damaged.
  RequireIntact(backup);
  const QByteArray accounts = BackupAccounts(backup);
  RequireTables(backup);
  // Decided once: the same answer guards against an unwanted replacement here and chooses below
  // between overwriting the live database and naming a new file.
  const bool replacing = QFileInfo::exists(dbPath);
  if (replacing && !replace)
    throw EDatabaseError(
        Worded("Cannot restore to '%1': a card index is there; nothing was changed",
               "Не удаётся восстановить в «%1»: там уже есть картотека; ничего не изменено").arg(dbPath));
  MakeCardIndexFolder(QFileInfo(dbPath).absolutePath());
  // Asks for group access as well, unlike the workgroup file below, which is for its owner alone.
  TAtomicFile built(dbPath, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP);
  {
    TSqliteDatabase restored(built.Path(), TSqliteDatabase::TMode::ReadWrite);
    // The slow copy, with its reports and its chance to cancel, goes to the temporary file even
    // when a database is being replaced, so the live one is untouched until the accounts are
    // prepared too.
    Copy(restored, backup, progress);
    // Left in the backup's rollback journal mode: the program's first connection chooses
    // the journal its folder can keep.
    restored.Exec(QStringLiteral("DROP TABLE %1").arg(SqlIdentifier(kAccountsTable)));
  }
  MakeCardIndexFolder(QFileInfo(workgroupPath).absolutePath());
  std::optional<TAtomicFile> workgroup;
  // An existing workgroup file leaves `workgroup` empty, which later selects KeptExisting. A new
  // one is written now but named last, so a failure to write it comes before the database changes.
  if (!QFileInfo::exists(workgroupPath)) {
    workgroup.emplace(workgroupPath, S_IRUSR | S_IWUSR);
    workgroup->Write(accounts);
  }
  // An open database is overwritten through SQLite rather than by renaming a file over it:
  // programs that have it open would otherwise keep reading the old file.
  if (replacing) {
    TSqliteDatabase live(dbPath, TSqliteDatabase::TMode::ReadWrite);
    TSqliteDatabase prepared(built.Path(), TSqliteDatabase::TMode::ReadOnly);
    // Minus one copies all remaining pages in a single step, hence in one transaction on `live`.
    // No progress is reported and it cannot be cancelled.
    TSqliteBackup(live, prepared).Step(-1);
  } else {
    built.Commit(TAtomicFile::TCommit::Create);
  }
  if (!workgroup) return TRestoredAccounts::KeptExisting;
  workgroup->Commit(TAtomicFile::TCommit::Create);
  return TRestoredAccounts::FromBackup;
}
