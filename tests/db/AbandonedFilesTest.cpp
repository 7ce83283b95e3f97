/*
 * Checks that a backup, a restore and the creation of a card index each clear away temporary files
 * left in their target folder by processes that have ended, and touch no others. One parameterised
 * test serves the three: it fills the folder with hidden files named after an ended and a running
 * process, performs the run, and compares the hidden files that remain with those to be kept.
 */
#include "Backup.h"
#include "Schema.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {
// The number of a process that has ended, as a killed backup's was.
pid_t EndedProcess() {
  // The child leaves by _exit, so it runs none of the exit handlers or buffered output it shares
  // with the test program. Waiting for it matters as well: until then an ended child keeps its
  // number and still looks present.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

QStringList HiddenFiles(const QString& folder) {
  // The finished files of a run have no leading dot and so drop out; what remains is temporary
  // files only.
  QStringList hidden = QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\.")));
  hidden.sort();
  return hidden;
}

// What runs in a folder where an earlier run was killed: the folder, and the run.
struct TRunInFolder {
  const char* name;
  // Gives the folder the run writes into, where the leftovers are placed beforehand.
  QString (*folder)(const QString& root);
  void (*run)(const TestDatabase& db, const QString& root);
};

QString BackupFolder(const QString& root) { return root + QStringLiteral("/backups"); }
void RunBackup(const TestDatabase& db, const QString& root) {
  BackupCardIndex({db.DatabasePath(), db.Dir() + QStringLiteral("/Data/data.dm")},
                  BackupFolder(root) + QStringLiteral("/card-index.backup"), false);
}

QString RestoredData(const QString& root) { return root + QStringLiteral("/restored/Data"); }
void RunRestore(const TestDatabase& db, const QString& root) {
  // The backup goes to the root and not to the restored folder, so only the restore itself can
  // clear that folder.
  const QString backup = root + QStringLiteral("/card-index.backup");
  BackupCardIndex({db.DatabasePath(), db.Dir() + QStringLiteral("/Data/data.dm")}, backup, false);
  RestoreCardIndex(backup, {RestoredData(root) + QStringLiteral("/Baza.dat"), RestoredData(root) + QStringLiteral("/data.dm")},
                   false);
}

QString InitData(const QString& root) { return root + QStringLiteral("/new/Data"); }
void RunInit(const TestDatabase&, const QString& root) {
  CreateCardIndex(InitData(root) + QStringLiteral("/Baza.dat"), InitData(root) + QStringLiteral("/data.dm"),
                  QStringLiteral("tester"), QStringLiteral("secret"), TWorkgroup::Strength::Minimal);
}

class AbandonedFilesTest : public ::testing::TestWithParam<TRunInFolder> {
 protected:
  TestDatabase db;
  QTemporaryDir root;
};

TEST_P(AbandonedFilesTest, OfEndedProcessesAreRemovedAndNoOthers) {
  const QString folder = GetParam().folder(root.path());
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString ended = QString::number(EndedProcess());
  // The parent process is certainly running and is not the one doing the run.
  const QString running = QString::number(::getppid());
  // The names hold a dot, the target file, the process number and an ending, some with the tail of
  // an SQLite journal. Each run meets the whole list, so a restore must also clear what a backup
  // left.
  const QStringList abandoned = {QStringLiteral(".card-index.backup.%1.part").arg(ended),
                                 QStringLiteral(".card-index.backup.%1.part-journal").arg(ended),
                                 QStringLiteral(".Baza.dat.%1.new").arg(ended),
                                 QStringLiteral(".Baza.dat.%1.new-wal").arg(ended),
                                 QStringLiteral(".data.dm.%1.new").arg(ended)};
  // The last two do not fit the pattern: one has no process number, the other no target file name.
  QStringList kept = {QStringLiteral(".card-index.backup.%1.part").arg(running),  // still being written
                      QStringLiteral(".Baza.dat.%1@another-machine.part").arg(ended),  // its process is not ours to see
                      QStringLiteral(".notes.part"), QStringLiteral(".%1.part").arg(ended)};
  for (const QString& name : abandoned + kept) Touch(folder + QLatin1Char('/') + name);

  GetParam().run(db, root.path());

  kept.sort();
  // Also shows that the run left no temporary file of its own.
  EXPECT_EQ(HiddenFiles(folder), kept);
}

INSTANTIATE_TEST_SUITE_P(Runs, AbandonedFilesTest,
                         ::testing::Values(TRunInFolder{"backup", BackupFolder, RunBackup},
                                           TRunInFolder{"restore", RestoredData, RunRestore},
                                           TRunInFolder{"init", InitData, RunInit}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
