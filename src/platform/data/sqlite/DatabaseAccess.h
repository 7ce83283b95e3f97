#pragma once

#include "Sqlite.h"

#include <QString>
#include <QStringList>

// How this process can open a database file now. SQLite in WAL mode keeps two companion
// files beside the database ("-wal", "-shm"), made in its folder: a process that cannot
// write the file or the folder can still read, but never write.
struct TDatabaseAccess {
  TSqliteDatabase::TMode mode = TSqliteDatabase::TMode::ReadWrite;
  QString readOnlyReason;  // why saves are refused; empty when the database can be written
};

// The way to open the existing database `path` for the card index: read-write when this
// process can write the file, its folder and its companion files; read-only otherwise
// (with the lock-free immutable read when the folder cannot take companion files and none
// are there). A companion file that only a read-only run left write-protected is made
// writable again when this process owns it (`repair`).
TDatabaseAccess DatabaseAccess(const QString& path, bool repair);

// The companion files of `path` that this process cannot write although it can write the
// database: each of them makes every save fail. Each problem names its file.
QStringList StaleCompanionFiles(const QString& path);
