#pragma once

#include "Exceptions.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// A failed step of writing a file under a temporary name: the message names the target
// (never the temporary file) and says the cause; `Step()` and `Errno()` let a caller word
// it its own way.
class EFileError : public EDatabaseError {
 public:
  enum class TStep { Create, KeepOwner, Write, Commit };
  EFileError(TStep step, int error, const QString& path);
  TStep Step() const { return step_; }
  int Errno() const { return errno_; }
  // The target.
  const QString& Path() const { return path_; }

 private:
  TStep step_;
  int errno_;
  QString path_;
};

// A file built under a hidden temporary name beside its target (".NAME.PID@HOST.part") and
// given the target's name only when complete, so that a failed, cancelled or killed write
// leaves the target as it was and, once its process is gone, nothing that the next file
// built in that folder does not remove. The temporary file and the companions SQLite makes
// beside it are removed unless committed. Not copyable.
class TAtomicFile {
 public:
  // What a file replaced gives the file that replaces it.
  enum class TKeep {
    Nothing,       // the new file has `mode` less the umask
    Mode,          // the replaced file's permissions
    ModeAndOwner,  // its permissions, owner and group (throws KeepOwner when they cannot be kept)
  };
  // How the finished file takes its name.
  enum class TCommit {
    Replace,  // in one step over a file of that name
    Create,   // never over a file of that name, even one made meanwhile
  };

  // Removes in `folder` the temporary files of this unit (and of the program's earlier
  // builds, named ".NAME.PID.part" and ".NAME.PID.new") whose process on this machine is
  // no longer running, with their SQLite companions.
  static void RemoveAbandoned(const QString& folder);

  // Removes what RemoveAbandoned removes in the target's folder, then creates the empty
  // temporary file exclusively; throws EFileError (Create) when the folder cannot take it.
  TAtomicFile(const QString& target, mode_t mode, TKeep keep = TKeep::Nothing);
  // Removes the temporary file and its companions unless committed.
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // The target, as an absolute path.
  const QString& Target() const { return target_; }
  // Where to write meanwhile.
  const QString& Path() const { return path_; }
  // Writes `data` as the whole temporary file and flushes it to the disk; throws EFileError
  // (Write) when it cannot.
  void Write(const QByteArray& data) const;
  // Gives the finished file the target's name; throws EFileError (Commit) when it cannot, the
  // target then as it was (for Create an existing target gives EEXIST).
  void Commit(TCommit how);

 private:
  QString target_;
  QString path_;
  bool committed_ = false;
};
