#include "AtomicFile.h"
#include "Wording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The companions SQLite makes beside a database file while it is open.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// This machine's name as it may stand in a file name; a folder on a share is written by
// other machines too, whose processes this one cannot see.
QString HostName() {
  static const QString host = [] {
    QString name = QSysInfo::machineHostName();
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")));
    return name;
  }();
  return host;
}

QString Suffix(qint64 pid) {
  const QString host = HostName();
  return QStringLiteral(".%1%2.part").arg(pid).arg(host.isEmpty() ? QString() : QLatin1Char('@') + host);
}

// A temporary file of this unit: its process and machine, with the companions of an open
// database; the older names, without a machine, are this machine's.
const QRegularExpression& TemporaryName() {
  static const QRegularExpression name(
      QStringLiteral("^\\..+\\.(\\d{1,9})(?:@([A-Za-z0-9.-]+))?\\.(?:part|new)(?:-journal|-wal|-shm)?$"));
  return name;
}

bool Running(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

void RemoveWithCompanions(const QString& path) {
  QFile::remove(path);
  for (const char* suffix : kCompanions) QFile::remove(path + QLatin1String(suffix));
}

// What went wrong, if anything, in giving the open temporary file `fd` the permissions
// (and, when asked, the owner and group) of the file `target` it is to replace.
std::optional<EFileError> KeepFrom(const QString& target, int fd, TAtomicFile::TKeep keep) {
  struct stat existing {};
  if (keep == TAtomicFile::TKeep::Nothing || ::stat(QFile::encodeName(target).constData(), &existing) != 0)
    return std::nullopt;
  const bool foreign = existing.st_uid != ::geteuid() || existing.st_gid != ::getegid();
  if (keep == TAtomicFile::TKeep::ModeAndOwner && foreign && ::fchown(fd, existing.st_uid, existing.st_gid) != 0)
    return EFileError(EFileError::TStep::KeepOwner, errno, target);
  if (::fchmod(fd, existing.st_mode & 07777) != 0) return EFileError(EFileError::TStep::Create, errno, target);
  return std::nullopt;
}

QString Wording(EFileError::TStep step) {
  switch (step) {
    case EFileError::TStep::Create:
      return Worded("Cannot create '%1': %2", "Не удаётся создать «%1»: %2");
    case EFileError::TStep::KeepOwner:
      return Worded("Cannot keep the owner and group of '%1': %2", "Не удаётся сохранить владельца и группу «%1»: %2");
    case EFileError::TStep::Write:
    case EFileError::TStep::Commit:
      break;
  }
  return Worded("Cannot write '%1': %2", "Не удаётся записать «%1»: %2");
}

// Writes all of `data` to `fd`, retrying short writes; false with errno set.
bool WriteAll(int fd, const QByteArray& data) {
  const char* p = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= n;
  }
  return true;
}

// Renames `from` to `to` unless `to` exists, in one step where the file system can.
bool RenameNoReplace(const QByteArray& from, const QByteArray& to) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(from.constData(), to.constData()) != 0) return false;  // the folder's file system lacks it
  ::unlink(from.constData());
  return true;
}
}  // namespace

EFileError::EFileError(TStep step, int error, const QString& path)
    : EDatabaseError(Wording(step).arg(path, QString::fromLocal8Bit(std::strerror(error)))),
      step_(step),
      errno_(error),
      path_(path) {}

void TAtomicFile::RemoveAbandoned(const QString& folder) {
  const QDir dir(folder);
  const QStringList names = dir.entryList({QStringLiteral(".*.part*"), QStringLiteral(".*.new*")},
                                          QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    const QRegularExpressionMatch match = TemporaryName().match(name);
    if (!match.hasMatch()) continue;
    const QString host = match.captured(2);
    if (!host.isEmpty() && host != HostName()) continue;
    if (!Running(static_cast<pid_t>(match.captured(1).toLong()))) QFile::remove(dir.filePath(name));
  }
}

TAtomicFile::TAtomicFile(const QString& target, mode_t mode, TKeep keep)
    : target_(QFileInfo(target).absoluteFilePath()) {
  const QFileInfo info(target_);
  RemoveAbandoned(info.absolutePath());
  path_ = info.absolutePath() + QStringLiteral("/.") + info.fileName() + Suffix(::getpid());
  const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) throw EFileError(EFileError::TStep::Create, errno, target_);
  const std::optional<EFileError> failure = KeepFrom(target_, fd, keep);
  ::close(fd);
  if (!failure) return;
  ::unlink(QFile::encodeName(path_).constData());
  throw *failure;
}

TAtomicFile::~TAtomicFile() {
  if (!committed_) RemoveWithCompanions(path_);
}

void TAtomicFile::Write(const QByteArray& data) const {
  const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) throw EFileError(EFileError::TStep::Write, errno, target_);
  const bool written = WriteAll(fd, data) && ::fsync(fd) == 0;
  const int error = errno;
  if (::close(fd) != 0 && written) throw EFileError(EFileError::TStep::Write, errno, target_);
  if (!written) throw EFileError(EFileError::TStep::Write, error, target_);
}

void TAtomicFile::Commit(TCommit how) {
  const QByteArray from = QFile::encodeName(path_);
  const QByteArray to = QFile::encodeName(target_);
  const bool renamed = how == TCommit::Replace ? std::rename(from.constData(), to.constData()) == 0
                                               : RenameNoReplace(from, to);
  if (!renamed) throw EFileError(EFileError::TStep::Commit, errno, target_);
  committed_ = true;
}
