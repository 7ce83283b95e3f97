#pragma once

#include "Exceptions.h"

#include <QString>

// The error for SQLite result code `rc` on the database file `path`: the known causes
// (another writer, a read-only file, a full disk, a failing disk, a file that is no
// database or is damaged) in words a user can act on, any other with SQLite's own text
// `engineText`, capitalised. `systemError` is the errno behind the failure, or 0.
EDatabaseError SqliteError(const QString& path, int rc, const QString& engineText, int systemError);

// `text` as a message part: its first letter capitalised and a full stop at its end
// dropped (the error box adds its own).
QString EngineText(QString text);

// Why nothing can be saved in the write-protected database file `path`.
QString ReadOnlyFileMessage(const QString& path);
