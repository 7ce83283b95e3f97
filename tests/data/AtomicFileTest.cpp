/*
 * Checks that a file written through TAtomicFile reaches its target on Commit and not before. Each
 * test works in its own temporary folder: it writes through the object, then commits or lets it go
 * out of scope, and compares the target's bytes, its mode or the folder's entries.
 */
#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {
QByteArray Bytes(const QString& path) {
  QFile file(path);
  // The marker keeps a file that cannot be opened apart from an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void Write(const QString& path, const QByteArray& data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(data);
}

mode_t ModeOf(const QString& path) {
  struct stat st {};
  // Keeps the permission and special bits without the file type; 0 stands for a failed stat.
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  QString Target() const { return dir.filePath(QStringLiteral("target.txt")); }
  // Lists hidden files too, so a leftover whose name starts with a dot is noticed.
  QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
  QTemporaryDir dir;
};

TEST_F(AtomicFileTest, LeftUncommittedLeavesTheTargetAsItWasAndNothingBeside) {
  Write(Target(), "old");
  {
    TAtomicFile file(Target(), 0600);
    file.Write("new");
    // Whatever stands beside the temporary file under its name plus "-journal" must vanish with it
    // when the scope ends.
    Write(file.Path() + QStringLiteral("-journal"), "companion of an open database");
    EXPECT_EQ(Bytes(Target()), "old");
  }
  EXPECT_EQ(Bytes(Target()), "old");
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("target.txt")});
}

TEST_F(AtomicFileTest, CreateNeverReplacesAFileMadeMeanwhile) {
  TAtomicFile file(Target(), 0600);
  file.Write("mine");
  Write(Target(), "theirs");
  try {
    file.Commit(TAtomicFile::TCommit::Create);
    ADD_FAILURE() << "replaced";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Errno(), EEXIST);
    EXPECT_TRUE(e.Message().contains(Target())) << e.Message().toStdString();
  }
  EXPECT_EQ(Bytes(Target()), "theirs");
}

TEST_F(AtomicFileTest, ReplaceGivesTheNewFileTheReplacedFilesModeWhenAsked) {
  Write(Target(), "old");
  ASSERT_EQ(::chmod(QFile::encodeName(Target()).constData(), 0640), 0);
  const struct {
    TAtomicFile::TKeep keep;
    mode_t mode;
  } cases[] = {{TAtomicFile::TKeep::Mode, 0640}, {TAtomicFile::TKeep::Nothing, 0600}};
  for (const auto& c : cases) {
    // Resets the mode for each case, because the previous commit replaced the target and may have
    // changed it.
    ASSERT_EQ(::chmod(QFile::encodeName(Target()).constData(), 0640), 0);
    TAtomicFile file(Target(), 0600, c.keep);
    file.Write("new");
    file.Commit(TAtomicFile::TCommit::Replace);
    EXPECT_EQ(Bytes(Target()), "new");
    EXPECT_EQ(ModeOf(Target()), c.mode) << int(c.keep);
  }
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("target.txt")});
}
}  // namespace
