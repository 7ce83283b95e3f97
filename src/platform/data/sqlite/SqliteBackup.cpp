/*
 * Copies one database over another through SQLite's backup calls; Step() is repeated until it
 * returns true, and each step runs under the target connection's busy wait.
 */
#include "SqliteBackup.h"

#include "SqliteError.h"

#include <sqlite3.h>

TSqliteBackup::TSqliteBackup(TSqliteDatabase& target, TSqliteDatabase& source) : target_(target), source_(source) {
  backup_ = sqlite3_backup_init(target.db_, "main", source.db_, "main");
  if (!backup_) throw target.Error(sqlite3_errcode(target.db_));
}

TSqliteBackup::~TSqliteBackup() { sqlite3_backup_finish(backup_); }

bool TSqliteBackup::Step(int pages) {
  const int rc = target_.WithBusyWait([&] { return sqlite3_backup_step(backup_, pages); });
  if (rc == SQLITE_DONE) return true;
  if (rc == SQLITE_OK) return false;
  // The low byte is the primary code: 267, an extended form of SQLITE_CORRUPT (11), gives 11 and
  // so names the source.
  const int primary = rc & 0xff;
  const bool sourceAtFault = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
  const TSqliteDatabase& atFault = sourceAtFault ? source_ : target_;
  throw SqliteError(atFault.Path(), rc, QString::fromUtf8(sqlite3_errstr(rc)), 0);
}

int TSqliteBackup::PageCount() const { return sqlite3_backup_pagecount(backup_); }

int TSqliteBackup::Remaining() const { return sqlite3_backup_remaining(backup_); }
