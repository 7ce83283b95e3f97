#pragma once

#include "Workgroup.h"

#include <QString>
#include <QStringList>

#include <functional>

class TSqliteDatabase;

// Makes `folder` and each folder above it that is missing with the umask's owner and group
// bits only (never other users' bits); throws EDatabaseError naming the folder and the cause.
void MakeCardIndexFolder(const QString& folder);

// Creates a new database file at `path` (its folder must exist) with the six tables, the
// status words, the table of changes and the indexes, in WAL mode. Throws EDatabaseError when the file already
// exists or cannot be created; a failed creation leaves no file behind.
void CreateDatabase(const QString& path);

// Creates a new workgroup file at `path` holding one account; throws EDatabaseError when
// the file already exists, the account is refused or the file cannot be written.
void CreateWorkgroup(const QString& path, const QString& user, const QString& password,
                     TWorkgroup::Strength strength);

// Creates a card index: the database `dbPath` (as CreateDatabase, then given to `fill`
// when there is one, under the name it is built under) and the workgroup file
// `workgroupPath` with one account. Each is built under a temporary name beside it and
// renamed at the end, so an interrupted creation leaves neither; a missing folder is made
// with the umask's owner and group bits only. Throws EDatabaseError when either file
// exists, the account is refused or a file cannot be made, and rethrows what `fill`
// throws; then nothing is left.
void CreateCardIndex(const QString& dbPath, const QString& workgroupPath, const QString& user,
                     const QString& password, TWorkgroup::Strength strength,
                     const std::function<void(const QString& database)>& fill = {});

// The problems of the database at `dbPath`: companion files that block every save, damage
// found by SQLite's integrity check, tables or declared fields that are missing or of the
// wrong kind, and each cell whose stored value its field cannot show (table, row key,
// field, the value as SQL writes it). Empty when all is well. Only reads: needs no right
// to write the file or its folder. Throws EDatabaseError when the file does not exist or
// is not a database.
QStringList CheckDatabase(const QString& dbPath);

// The tables or declared fields that `db` lacks or holds of the wrong kind, as CheckDatabase
// words them; empty when it holds the six tables with their fields.
QStringList CheckTables(TSqliteDatabase& db);

// Whether `db` holds the table `table`.
bool HasTable(TSqliteDatabase& db, const QString& table);

// Adds the table of changes with its indexes to `db` when it has none, in one transaction;
// true when it was added. Throws EDatabaseError when it cannot be written.
bool AddHistoryTable(TSqliteDatabase& db);
