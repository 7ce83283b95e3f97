/*
 * Takes a filled card index through backup and restore, and checks that existing files are
 * replaced only on request. Each test starts from a fresh index with its accounts and
 * demonstration cards, while the backup file and the restored copy go to a second temporary
 * folder. The results are judged by exit codes, by phrases in the messages and by comparing file
 * bytes.
 */
#include "AdminProcess.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
// A card index with demonstration cards, its backup file and a second folder.
class BackupToolTest : public AdminToolTest {
 protected:
  // The order matters: demo fills a database that init has to create first. A failed ASSERT here
  // keeps the test body from running.
  void SetUp() override {
    ASSERT_EQ(Init().exitCode, 0);
    ASSERT_EQ(Admin({QStringLiteral("demo"), Dir()}).exitCode, 0);
  }
  QString BackupFile() const { return elsewhere.filePath(QStringLiteral("office.backup")); }
  // The folder is only named, not created, so restore has to make it.
  QString Restored() const { return elsewhere.filePath(QStringLiteral("restored")); }

  QTemporaryDir elsewhere;
};

TEST_F(BackupToolTest, RestoresIntoANewFolderACardIndexThatChecksOk) {
  const Outcome backup = Admin({QStringLiteral("backup"), Dir(), BackupFile()});
  ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
  const Outcome restore = Admin({QStringLiteral("restore"), BackupFile(), Restored()});
  ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
  // Into a new folder the accounts are restored too; over an existing index the message says
  // instead that something was kept, as the next test shows.
  EXPECT_TRUE(restore.out.contains(QStringLiteral("and its accounts"))) << restore.out.toStdString();
  const Outcome check = Admin({QStringLiteral("check"), Restored()});
  EXPECT_EQ(check.out, QStringLiteral("OK\n")) << check.err.toStdString();
  // The workgroup file must come back byte for byte, so that the passwords go on working.
  EXPECT_EQ(ReadBytes(Restored() + QStringLiteral("/Data/data.dm")), ReadBytes(Workgroup()));
}

TEST_F(BackupToolTest, OverwritesACardIndexOnlyWithReplace) {
  ASSERT_EQ(Admin({QStringLiteral("backup"), Dir(), BackupFile()}).exitCode, 0);
  const QByteArray before = ReadBytes(Database());
  // The target is the folder the backup was made from, so it already holds a card index. The error
  // has to name the option that would allow the overwriting.
  const Outcome refused = Admin({QStringLiteral("restore"), BackupFile(), Dir()});
  ExpectOneErrorLine(refused);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("--replace"))) << refused.err.toStdString();
  EXPECT_EQ(ReadBytes(Database()), before);

  const Outcome replaced = Admin({QStringLiteral("restore"), BackupFile(), Dir(), QStringLiteral("--replace")});
  EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
  EXPECT_TRUE(replaced.out.contains(QStringLiteral("were kept"))) << replaced.out.toStdString();
  // The same rule guards the backup file: it exists since the first step, so a second backup needs
  // --replace as well.
  ExpectOneErrorLine(Admin({QStringLiteral("backup"), Dir(), BackupFile()}));
  EXPECT_EQ(Admin({QStringLiteral("backup"), Dir(), BackupFile(), QStringLiteral("--replace")}).exitCode, 0);
}

TEST_F(BackupToolTest, WrongArgumentsPrintTheUsage) {
  // Missing and surplus operands, an option of another command, a value given to a switch that
  // takes none, and --replace on a command that does not know it.
  const QStringList cases[] = {{"backup"},
                               {"backup", "dir"},
                               {"backup", "dir", "file", "more"},
                               {"restore", "file"},
                               {"restore", "file", "dir", "--user", "x"},
                               {"restore", "file", "dir", "--replace=yes"},
                               {"init", "dir", "--replace"}};
  for (const QStringList& args : cases) {
    const Outcome o = Admin(args);
    EXPECT_EQ(o.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("Usage: normfond-admin"))) << args.join(' ').toStdString();
  }
}
}  // namespace
