/*
 * Writes a file through a buffer and turns a failed system call into an exception with its cause.
 * Small pieces gather in the buffer until the next would not fit, an overwrite comes or the file
 * is closed. Close has to be called to finish the file, since the destructor drops whatever is
 * still buffered.
 */
#include "OutputFile.h"

#include "Exceptions.h"
#include "Wording.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

TOutputFile::TOutputFile(const QString& path, const QString& shownName) : name_(shownName) {
  fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) Fail();
  buffer_.reserve(kBufferSize);
}

TOutputFile::~TOutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TOutputFile::Write(const char* bytes, qsizetype size) {
  if (buffer_.size() + size > kBufferSize) Flush();
  if (size < kBufferSize) {
    buffer_.append(bytes, size);
    return;
  }
  // A large piece goes to the disk as it stands rather than through the buffer.
  WriteOut(bytes, size);
  flushed_ += size;
}

void TOutputFile::Overwrite(qint64 offset, const QByteArray& bytes) {
  // The bytes to replace may still be in the buffer, and writing them out later would undo the
  // change.
  Flush();
  for (qsizetype written = 0; written < bytes.size();) {
    const ssize_t n = ::pwrite(fd_, bytes.constData() + written, size_t(bytes.size() - written), off_t(offset + written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail();
    written += n;
  }
}

void TOutputFile::Close() {
  Flush();
  if (::fsync(fd_) != 0) Fail();
  // Given up before closing, so that the destructor does not close the descriptor again if this
  // close fails.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) Fail();
}

void TOutputFile::Flush() {
  WriteOut(buffer_.constData(), buffer_.size());
  flushed_ += buffer_.size();
  buffer_.clear();
}

void TOutputFile::WriteOut(const char* bytes, qsizetype size) {
  for (qsizetype written = 0; written < size;) {
    const ssize_t n = ::write(fd_, bytes + written, size_t(size - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail();
    written += n;
  }
}

void TOutputFile::Fail() const {
  throw Exception(Worded("Cannot write the file %1: %2", "Не удаётся записать файл %1: %2").arg(name_, QString::fromLocal8Bit(std::strerror(errno))));
}
