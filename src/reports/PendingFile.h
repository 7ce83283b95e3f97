#pragma once

#include "AtomicFile.h"

#include <QString>

// A report or export file written under a temporary name beside its target and put in the
// target's place only when complete, so that a failed or cancelled write leaves the target
// as it was (absent, or the old file) and no partial file anywhere. Not copyable.
class TPendingFile {
 public:
  // Reserves a fresh temporary file in the folder of `target`; throws Exception when the
  // folder cannot take it.
  explicit TPendingFile(const QString& target);
  TPendingFile(const TPendingFile&) = delete;
  TPendingFile& operator=(const TPendingFile&) = delete;

  // Where to write meanwhile (an empty file exists there).
  const QString& TemporaryPath() const { return file_.Path(); }
  // Renames the temporary file over the target in one step, with the permissions of the
  // file it replaces or, for a new file, those the user's umask gives; throws Exception
  // when the rename fails (the target then stays as it was).
  void Commit();

 private:
  TAtomicFile file_;
};
