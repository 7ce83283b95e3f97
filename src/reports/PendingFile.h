#pragma once

#include <QString>

// A file written under a temporary name beside its target and put in the target's place
// only when complete, so that a failed or cancelled write leaves the target as it was
// (absent, or the old file) and no partial file anywhere. Not copyable.
class TPendingFile {
 public:
  // Reserves a fresh temporary file in the folder of `target`; throws Exception when the
  // folder cannot take it.
  explicit TPendingFile(QString target);
  // Removes the temporary file unless it was committed.
  ~TPendingFile();
  TPendingFile(const TPendingFile&) = delete;
  TPendingFile& operator=(const TPendingFile&) = delete;

  // Where to write meanwhile (an empty file exists there).
  const QString& TemporaryPath() const { return temporary_; }
  // Renames the temporary file over the target in one step, with the permissions of the
  // file it replaces or, for a new file, those the user's umask gives; throws Exception
  // when the rename fails (the target then stays as it was).
  void Commit();

 private:
  QString target_;
  QString temporary_;
  bool committed_ = false;
};
