#pragma once

#include "Workgroup.h"

#include <QString>
#include <QStringList>

// Creates a new database file at `path` (its folder must exist) with the six tables, the
// status words and the indexes, in WAL mode. Throws EDatabaseError when the file already
// exists or cannot be created; a failed creation leaves no file behind.
void CreateDatabase(const QString& path);

// Creates a new workgroup file at `path` holding one account; throws EDatabaseError when
// the file already exists, the account is refused or the file cannot be written.
void CreateWorkgroup(const QString& path, const QString& user, const QString& password,
                     TWorkgroup::Strength strength);

// The problems of the database at `dbPath`: damage found by SQLite's integrity check, and
// tables or declared fields that are missing or of the wrong kind. Empty when all is well.
// Throws EDatabaseError when the file does not exist or is not a database.
QStringList CheckDatabase(const QString& dbPath);
