/*
 * Works out from file permissions whether a database can be opened for writing, only for reading,
 * or as an immutable file, and words the reason when saves must be refused. An optional repair of
 * companion files comes first. The permissions are then read afresh, so the answer reflects what
 * the repair achieved and not what it attempted.
 */
#include "DatabaseAccess.h"

#include "SqliteError.h"
#include "Wording.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The system calls take the path as bytes in the file system's encoding; the temporary array lives
// until the call using it returns.
QByteArray Native(const QString& path) { return QFile::encodeName(path); }

bool Exists(const QString& path) { return ::access(Native(path).constData(), F_OK) == 0; }

// Judged with the process's effective identity, as the opening itself will be.
bool Writable(const QString& path) { return ::faccessat(AT_FDCWD, Native(path).constData(), W_OK, AT_EACCESS) == 0; }

QStringList Companions(const QString& path) { return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}; }

QString Folder(const QString& path) { return QFileInfo(path).absolutePath(); }

QStringList StaleFiles(const QString& path) {
  QStringList stale;
  // When the database itself cannot be written, its companions are not what stops a save, so none
  // is reported.
  if (!Writable(path)) return stale;
  for (const QString& companion : Companions(path))
    if (Exists(companion) && !Writable(companion)) stale.append(companion);
  return stale;
}

// Gives a stale companion file this process owns the database's permissions, as SQLite
// gives them to the companion files it makes.
void Repair(const QString& path, const QString& companion) {
  struct stat database {}, file {};
  if (::stat(Native(path).constData(), &database) != 0 || ::stat(Native(companion).constData(), &file) != 0) return;
  // Only the owner (or root) may change a file's mode. The mask passes on read and write bits
  // alone: a database with mode 0755 gives its companion 0644. A chmod that fails shows up when
  // the caller looks for stale files again.
  if (file.st_uid != ::geteuid()) return;
  ::chmod(Native(companion).constData(), database.st_mode & 0666);
}

QString StaleReason(const QString& companion) {
  return Worded("The file '%1' beside the database cannot be written (a run that could only read the database "
                "left it so); changes cannot be saved until it is made writable, or removed while nobody has the "
                "card index open",
                "Файл «%1» рядом с базой данных закрыт для записи (так его оставил запуск, которому база данных "
                "была доступна только для чтения); изменения нельзя сохранить, пока файл не станет доступен для "
                "записи или не будет удалён, когда картотеку никто не открыл")
      .arg(companion);
}
}  // namespace

TDatabaseAccess DatabaseAccess(const QString& path, bool repair) {
  if (repair)
    for (const QString& companion : StaleFiles(path)) Repair(path, companion);
  const bool folderWritable = Writable(Folder(path));
  if (Writable(path) && folderWritable) {
    const QStringList stale = StaleFiles(path);
    if (stale.isEmpty()) return {};
    // One stale companion is enough to refuse saves, so the reason names the first;
    // StaleCompanionFiles lists them all.
    return {TSqliteDatabase::TMode::ReadOnly, StaleReason(stale.first())};
  }
  // The folder is blamed only when the file itself can be written; if neither can, the message is
  // about the file.
  const QString reason =
      Writable(path)
          ? Worded("The folder '%1' of the database cannot be written; changes cannot be saved",
                   "В папку базы данных «%1» нельзя писать; изменения не сохранить").arg(Folder(path))
          : ReadOnlyFileMessage(path);
  // Without a writer there are no companion files, and none can be made: read without locks.
  bool companionThere = false;
  for (const QString& companion : Companions(path)) companionThere = companionThere || Exists(companion);
  // An immutable open skips locking and ignores any write-ahead log, so it is chosen only when no
  // companion exists and the folder lets none be made. A read-only file in a writable folder, or
  // one with a "-wal" beside it, is opened as ReadOnly.
  const bool immutable = !folderWritable && !companionThere;
  return {immutable ? TSqliteDatabase::TMode::Immutable : TSqliteDatabase::TMode::ReadOnly, reason};
}

QStringList StaleCompanionFiles(const QString& path) {
  QStringList problems;
  for (const QString& companion : StaleFiles(path)) problems.append(StaleReason(companion));
  return problems;
}
