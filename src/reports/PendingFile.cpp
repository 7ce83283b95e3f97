/*
 * Wraps an atomic file so that its errors reach callers as worded exceptions with the system's
 * cause.
 */
#include "PendingFile.h"

#include "Exceptions.h"
#include "Wording.h"

#include <QFileInfo>

#include <cstring>

namespace {
QString Cause(const EFileError& error) { return QString::fromLocal8Bit(std::strerror(error.Errno())); }
}  // namespace

// The try covers the member's construction, which runs before the body; the handler uses `target`
// because members are gone by then.
TPendingFile::TPendingFile(const QString& target) try : file_(target, 0666, TAtomicFile::TKeep::Mode) {
} catch (const EFileError& e) {
  throw Exception(Worded("Cannot create a file in the folder %1: %2", "Не удаётся создать файл в папке %1: %2").arg(QFileInfo(target).absolutePath(), Cause(e)));
}

void TPendingFile::Commit() {
  try {
    file_.Commit(TAtomicFile::TCommit::Replace);
  } catch (const EFileError& e) {
    throw Exception(Worded("Cannot write the file %1: %2", "Не удаётся записать файл %1: %2").arg(file_.Target(), Cause(e)));
  }
}
