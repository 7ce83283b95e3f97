#include "SqliteWriterTurns.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace {
// The counter of the tickets given, at the file's start; the byte of ticket t follows it.
constexpr qint64 kCounterBytes = 8;
qint64 TicketByte(qint64 ticket) { return kCounterBytes + ticket; }

// How long a waiting writer sleeps between looks at the turn before its own: short beside
// a save, so a turn passes on at once.
constexpr auto kLookInterval = std::chrono::microseconds(100);
}  // namespace

TSqliteWriterTurns::TSqliteWriterTurns(const QString& databasePath) {
  struct stat database {};
  if (::stat(QFile::encodeName(databasePath).constData(), &database) != 0) return;
  const QByteArray path = QFile::encodeName(databasePath + QStringLiteral("-turn"));
  fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, database.st_mode & 0666);
  // A lock the file system does not take leaves the writers without turns.
  if (fd_ >= 0 && !Lock(F_UNLCK, 0, kCounterBytes, false)) {
    ::close(fd_);
    fd_ = -1;
  }
}

TSqliteWriterTurns::~TSqliteWriterTurns() {
  if (fd_ >= 0) ::close(fd_);  // releases every lock of this file description
}

bool TSqliteWriterTurns::Lock(short type, qint64 offset, qint64 length, bool wait) const {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = off_t(offset);
  lock.l_len = off_t(length);
  for (;;) {
    if (::fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool TSqliteWriterTurns::EarlierHeld(qint64 ticket) const {
  if (ticket == 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = off_t(TicketByte(0));
  lock.l_len = off_t(ticket);
  if (::fcntl(fd_, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

bool TSqliteWriterTurns::Take(int timeoutMs, const std::function<void()>& waiting) {
  if (fd_ < 0 || ticket_ >= 0) return false;
  // The counter is locked only while a ticket is taken and its byte locked, so every ticket
  // is held from the moment it was given until its turn ends or its wait is given up.
  if (!Lock(F_WRLCK, 0, kCounterBytes, true)) return false;
  qint64 next = 0;
  if (::pread(fd_, &next, sizeof next, 0) != qint64(sizeof next) || next < 0) next = 0;
  const qint64 ticket = next;
  ++next;
  const bool taken = ::pwrite(fd_, &next, sizeof next, 0) == qint64(sizeof next) && Lock(F_WRLCK, TicketByte(ticket), 1, false);
  Lock(F_UNLCK, 0, kCounterBytes, false);
  if (!taken) return false;
  ticket_ = ticket;
  if (!EarlierHeld(ticket)) return true;
  waiting();
  QElapsedTimer waited;
  waited.start();
  while (EarlierHeld(ticket)) {
    if (waited.elapsed() >= timeoutMs) {
      Release();
      return false;
    }
    std::this_thread::sleep_for(kLookInterval);
  }
  return true;
}

void TSqliteWriterTurns::Release() {
  if (ticket_ < 0) return;
  Lock(F_UNLCK, TicketByte(ticket_), 1, false);
  ticket_ = -1;
}
