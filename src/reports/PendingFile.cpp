/*
 * Creates a temporary file next to the target, and Commit renames it over the target. committed_
 * tells the destructor whether there is still a file to remove.
 */
#include "PendingFile.h"

#include "Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {
// The permissions a file created now gets: read and write for all, less the umask.
mode_t NewFileMode() {
  // umask can be read only by setting it, so it is put back at once. A mask of 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

mode_t ModeFor(const QString& target) {
  struct stat existing {};
  if (::stat(QFile::encodeName(target).constData(), &existing) == 0) return existing.st_mode & 07777;
  return NewFileMode();
}
}  // namespace

TPendingFile::TPendingFile(QString target) : target_(QFileInfo(target).absoluteFilePath()) {
  const QFileInfo info(target_);
  // In the target's own folder, so the rename stays within one file system.
  QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
  // The QTemporaryFile object ends with this constructor, but its file must remain.
  file.setAutoRemove(false);
  if (!file.open())
    throw Exception(QStringLiteral("Не удаётся создать файл в папке %1: %2").arg(info.absolutePath(), file.errorString()));
  temporary_ = file.fileName();
}

TPendingFile::~TPendingFile() {
  if (!committed_) QFile::remove(temporary_);
}

void TPendingFile::Commit() {
  // The mode is set before the rename, so the target never appears with the temporary file's
  // private permissions.
  const QByteArray from = QFile::encodeName(temporary_);
  const QByteArray to = QFile::encodeName(target_);
  ::chmod(from.constData(), ModeFor(target_));
  if (std::rename(from.constData(), to.constData()) != 0)
    throw Exception(QStringLiteral("Не удаётся записать файл %1: %2").arg(target_, QString::fromLocal8Bit(std::strerror(errno))));
  committed_ = true;
}
