/*
 * Provides a folder with a generated card index and makes it the current directory of the process.
 * The constructor reuses a kept folder when its database fits the wanted size and data.dm is
 * there, and otherwise has Make generate one first. The connection string names its files by
 * relative paths, so which files it means depends on that current directory.
 */
#include "Workplace.h"

#include "Exceptions.h"
#include "Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {
const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench");
}  // namespace

// `dir_` is made absolute before the current directory changes, so DatabasePath names the same
// file afterwards even when `root` is relative.
Workplace::Workplace(const QString& root, const CardIndexSize& size)
    : dir_(QDir(root).absoluteFilePath(QStringLiteral("cards-%1").arg(size.cards))) {
  // The folder name carries only the card count, so two sizes with equal cards but different
  // copies share one folder; the check against the whole `size` tells them apart.
  if (!HoldsCardIndex(DatabasePath(), size) || !QFileInfo::exists(dir_ + QStringLiteral("/Data/data.dm"))) Make(size);
  if (!QDir::setCurrent(dir_)) throw EDatabaseError(QStringLiteral("Cannot work in '%1'").arg(dir_));
}

// Generates in a fresh folder beside the kept one and renames it into place, so an
// interrupted run never leaves a half-made database to be taken for a whole one.
void Workplace::Make(const CardIndexSize& size) {
  std::fprintf(stderr, "Generating %d cards, %d amendments, %d copies in %s ...\n", size.cards, size.amendments,
               size.copies, qPrintable(dir_));
  QElapsedTimer timer;
  timer.start();
  // QTemporaryDir does not create missing parent folders, so the parent must be there first.
  if (!QDir().mkpath(QFileInfo(dir_).path())) throw EDatabaseError(QStringLiteral("Cannot make '%1'").arg(dir_));
  QTemporaryDir fresh(dir_ + QStringLiteral(".new-XXXXXX"));
  if (!fresh.isValid()) throw EDatabaseError(QStringLiteral("Cannot make a folder beside '%1'").arg(dir_));
  CreateCardIndex(fresh.filePath(QStringLiteral("Data/Baza.dat")), fresh.filePath(QStringLiteral("Data/data.dm")), kUser,
                  kPassword, TWorkgroup::Strength::Minimal, [&size](const QString& db) { GenerateCardIndex(db, size); });
  // A rename does not replace a folder that has files in it, so the old one goes first. This waits
  // until generation has succeeded: a failure above leaves the old folder as it was.
  QDir(dir_).removeRecursively();
  if (!QDir().rename(fresh.path(), dir_)) throw EDatabaseError(QStringLiteral("Cannot move the new database to '%1'").arg(dir_));
  // A throw before this point lets the QTemporaryDir delete what was generated; after the rename
  // the folder belongs to the workplace.
  fresh.setAutoRemove(false);
  generationSeconds_ = timer.elapsed() / 1000.0;
  std::fprintf(stderr, "Generated in %.1f s\n", generationSeconds_);
}

QString Workplace::DatabasePath() const { return dir_ + QStringLiteral("/Data/Baza.dat"); }

qint64 Workplace::DatabaseBytes() const { return QFileInfo(DatabasePath()).size(); }

QString Workplace::ConnectionString() {
  return QStringLiteral("Provider=Normfond.SQLite;Password=%1;User ID=%2;Data Source=Data\\Baza.dat;"
                        "Persist Security Info=True;Jet OLEDB:System database=Data\\data.dm")
      .arg(kPassword, kUser);
}
