#include "Backup.h"

#include "DatabaseAccess.h"
#include "Exceptions.h"
#include "Sqlite.h"
#include "SqliteBackup.h"
#include "TableDdl.h"
#include "Workgroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Pages copied between two reports of progress: 256 KiB of pages of 4 KiB.
constexpr int kPagesPerStep = 64;
// The table of a backup that holds the workgroup file; a card index has no such table.
const QString kAccountsTable = QStringLiteral("Backup_Workgroup");

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A file being built under a temporary name beside the file it is to become, removed with
// its companion files unless it was given its name.
class TBuiltFile {
 public:
  // Makes the empty file exclusively with `mode` (less the umask).
  TBuiltFile(const QString& finalPath, mode_t mode) {
    const QFileInfo info(finalPath);
    path_ = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".%1.part").arg(::getpid());
    const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) throw EDatabaseError(QStringLiteral("Cannot create '%1': %2").arg(path_, SystemError()));
    ::close(fd);
  }
  ~TBuiltFile() { Remove(path_); }
  TBuiltFile(const TBuiltFile&) = delete;
  TBuiltFile& operator=(const TBuiltFile&) = delete;

  const QString& Path() const { return path_; }
  // Gives the finished file its name, replacing a file of that name only when `replace`.
  void Rename(const QString& finalPath, bool replace) {
    const bool renamed = replace ? ::rename(QFile::encodeName(path_).constData(),
                                            QFile::encodeName(finalPath).constData()) == 0
                                 : QFile::rename(path_, finalPath);
    if (!renamed) throw EDatabaseError(QStringLiteral("Cannot write '%1': %2").arg(finalPath, SystemError()));
    path_.clear();
  }
  // Removes the file at `path` and the companion files SQLite makes beside it.
  static void Remove(const QString& path) {
    if (path.isEmpty()) return;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
  }

 private:
  QString path_;
};

// A read transaction: every read of `db` until it ends sees the database as it stood when
// it began, while other connections go on writing (the database is in WAL mode).
class TSnapshot {
 public:
  explicit TSnapshot(TSqliteDatabase& db) : db_(db) {
    db_.Exec(QStringLiteral("BEGIN"));
    db_.Value(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
  }
  ~TSnapshot() {
    try {
      db_.Exec(QStringLiteral("COMMIT"));
    } catch (const Exception&) {
      // A read transaction has nothing to lose; the connection closes next.
    }
  }
  TSnapshot(const TSnapshot&) = delete;
  TSnapshot& operator=(const TSnapshot&) = delete;

 private:
  TSqliteDatabase& db_;
};

void Copy(TSqliteDatabase& target, TSqliteDatabase& source, const TCopyProgress& progress) {
  TSqliteBackup backup(target, source);
  while (!backup.Step(kPagesPerStep))
    if (progress && !progress(backup.PageCount() - backup.Remaining(), backup.PageCount())) throw EAbort();
  if (progress) progress(backup.PageCount(), backup.PageCount());
}

QByteArray ReadWorkgroup(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EDatabaseError(QStringLiteral("Cannot read the workgroup file '%1': %2").arg(path, file.errorString()));
  return file.readAll();
}

void RequireIntact(TSqliteDatabase& backup) {
  QStringList problems;
  TSqliteStatement check(backup, QStringLiteral("PRAGMA integrity_check(10)"));
  while (check.Step()) problems.append(check.Text(0));
  if (problems != QStringList{QStringLiteral("ok")})
    throw EDatabaseError(QStringLiteral("Cannot restore '%1': the backup is damaged (%2); nothing was changed")
                             .arg(backup.Path(), problems.join(QStringLiteral("; "))));
}

QByteArray BackupAccounts(TSqliteDatabase& backup) {
  const QVariant tables = backup.Value(
      QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?"), {kAccountsTable});
  if (tables.toInt() != 1)
    throw EDatabaseError(
        QStringLiteral("Cannot restore '%1': it is no backup of a card index; nothing was changed").arg(backup.Path()));
  return backup.Value(QStringLiteral("SELECT Content FROM %1").arg(SqlIdentifier(kAccountsTable))).toByteArray();
}

// Writes the backup's accounts into the workgroup file being built, and reads them back
// as a workgroup file, so that a restore never leaves accounts nobody can read.
void WriteAccounts(const TBuiltFile& workgroup, const QByteArray& accounts) {
  QFile file(workgroup.Path());
  if (!file.open(QIODevice::WriteOnly) || file.write(accounts) != accounts.size() || !file.flush())
    throw EDatabaseError(QStringLiteral("Cannot write '%1': %2").arg(workgroup.Path(), file.errorString()));
  file.close();
  TWorkgroup::Load(workgroup.Path());
}

void MakeFolder(const QString& folder) {
  if (QFileInfo(folder).isDir()) return;
  if (!QDir().mkpath(QFileInfo(folder).absolutePath()) ||
      (::mkdir(QFile::encodeName(folder).constData(), 0770) != 0 && errno != EEXIST))
    throw EDatabaseError(QStringLiteral("Cannot create the folder '%1'").arg(folder));
}
}  // namespace

void BackupCardIndex(const TCardIndexFiles& cardIndex, const QString& backupPath, bool replace,
                     const TCopyProgress& progress) {
  const QString& dbPath = cardIndex.database;
  if (!replace && QFileInfo::exists(backupPath))
    throw EDatabaseError(QStringLiteral("Cannot write the backup '%1': the file exists").arg(backupPath));
  const QByteArray accounts = ReadWorkgroup(cardIndex.workgroup);
  TSqliteDatabase source(dbPath, DatabaseAccess(dbPath, false).mode);
  TBuiltFile built(backupPath, S_IRUSR | S_IWUSR);
  {
    TSqliteDatabase target(built.Path(), TSqliteDatabase::TMode::ReadWrite);
    {
      const TSnapshot snapshot(source);
      Copy(target, source, progress);
    }
    // One file alone, readable where nothing can be written beside it.
    target.Exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    target.Exec(CreateTableSql(kAccountsTable, {QStringLiteral("Content BLOB")}, TSqlDialect::Sqlite));
    target.Value(QStringLiteral("INSERT INTO %1 (Content) VALUES (?)").arg(SqlIdentifier(kAccountsTable)), {accounts});
  }
  built.Rename(backupPath, replace);
}

TRestoredAccounts RestoreCardIndex(const QString& backupPath, const TCardIndexFiles& cardIndex, bool replace,
                                   const TCopyProgress& progress) {
  const QString& dbPath = cardIndex.database;
  const QString& workgroupPath = cardIndex.workgroup;
  if (!QFileInfo(backupPath).isFile())
    throw EDatabaseError(QStringLiteral("Cannot restore '%1': the file does not exist").arg(backupPath));
  TSqliteDatabase backup(backupPath, DatabaseAccess(backupPath, false).mode);
  RequireIntact(backup);
  const QByteArray accounts = BackupAccounts(backup);
  const bool replacing = QFileInfo::exists(dbPath);
  if (replacing && !replace)
    throw EDatabaseError(
        QStringLiteral("Cannot restore to '%1': a card index is there; nothing was changed").arg(dbPath));
  MakeFolder(QFileInfo(dbPath).absolutePath());
  TBuiltFile built(dbPath, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP);
  {
    TSqliteDatabase restored(built.Path(), TSqliteDatabase::TMode::ReadWrite);
    Copy(restored, backup, progress);
    // Left in the backup's rollback journal mode: the program's first connection chooses
    // the journal its folder can keep.
    restored.Exec(QStringLiteral("DROP TABLE %1").arg(SqlIdentifier(kAccountsTable)));
  }
  MakeFolder(QFileInfo(workgroupPath).absolutePath());
  std::optional<TBuiltFile> workgroup;
  if (!QFileInfo::exists(workgroupPath)) {
    workgroup.emplace(workgroupPath, S_IRUSR | S_IWUSR);
    WriteAccounts(*workgroup, accounts);
  }
  if (replacing) {
    TSqliteDatabase live(dbPath, TSqliteDatabase::TMode::ReadWrite);
    TSqliteDatabase prepared(built.Path(), TSqliteDatabase::TMode::ReadOnly);
    TSqliteBackup(live, prepared).Step(-1);
  } else {
    built.Rename(dbPath, false);
  }
  if (!workgroup) return TRestoredAccounts::KeptExisting;
  workgroup->Rename(workgroupPath, false);
  return TRestoredAccounts::FromBackup;
}
