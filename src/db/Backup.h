#pragma once

#include "CardIndexFiles.h"

#include <QString>

#include <functional>

// Told, after each step of a copy, the pages copied so far and the pages in all; answering
// false stops the copy, which then leaves nothing behind and throws EAbort.
using TCopyProgress = std::function<bool(int copied, int total)>;

// Writes a backup of the card index `cardIndex` (its database and its workgroup file) to
// `backupPath`: one SQLite file holding the database as it stood at one moment, however
// other connections write meanwhile, and the accounts of the workgroup file. Built under a
// temporary name beside `backupPath` and named when complete, readable by its owner only,
// as it holds the accounts' hashes. Throws EDatabaseError when `backupPath` exists and
// `replace` is false, or a file cannot be read or written; nothing is left then.
void BackupCardIndex(const TCardIndexFiles& cardIndex, const QString& backupPath, bool replace,
                     const TCopyProgress& progress = {});

// What a restore did with the accounts.
enum class TRestoredAccounts {
  FromBackup,    // there was no workgroup file: the backup's accounts were written
  KeptExisting,  // the workgroup file there was kept, with its passwords
};

// Restores the backup `backupPath` as the card index `cardIndex`. First checks the whole
// backup (SQLite's integrity check) and that it is a backup of a card index. A database
// already there is replaced only when `replace` is true, in one transaction, so that a
// program with it open reads either the old or the restored card index, never a mixture.
// The backup's accounts are written only where there is no workgroup file. Throws
// EDatabaseError, having changed nothing, when the backup is damaged or no backup, a
// database is there and `replace` is false, or a file cannot be written.
TRestoredAccounts RestoreCardIndex(const QString& backupPath, const TCardIndexFiles& cardIndex, bool replace,
                                   const TCopyProgress& progress = {});
