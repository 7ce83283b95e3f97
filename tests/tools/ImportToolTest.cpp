// The import command: what it refuses, in one line and with nothing written. (No Jet file
// with the six tables is at hand; the mapping and the writing are tested in tests/jet.)
#include "AdminProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Runs "normfond-admin import ARGS", feeding `input` to its standard input.
Outcome Import(const QStringList& args, const QByteArray& input = {}) {
  return Admin(QStringList{QStringLiteral("import")} + args, input);
}

// The bytes are read whole into memory, so a test can cut or damage them without touching the
// fixture on disk.
QByteArray Fixture(const char* name) {
  return ReadBytes(QDir(QStringLiteral(NORMFOND_JET_FIXTURES)).filePath(QString::fromLatin1(name)));
}

// Each test puts an old file into `scratch` with Old, runs the import towards Dir(), and looks at
// the exit code, the output and what is on disk. Dir() is not created beforehand, so a Data folder
// found there after a refusal can only have come from the import.
class ImportToolTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so an absent fixtures folder is
  // reported as such and not as a row of odd refusals.
  void SetUp() override {
    ASSERT_TRUE(QDir(QStringLiteral(NORMFOND_JET_FIXTURES)).exists())
        << "the Jet fixtures folder " << NORMFOND_JET_FIXTURES
        << " is absent (configure with -DNORMFOND_JET_FIXTURES_DIR=FOLDER)";
  }
  // Every call writes the same Baza.mdb, and opening it for writing drops the bytes of the case
  // before. The file is closed on return, so the import finds it complete.
  QString Old(const QByteArray& bytes) {
    QFile file(scratch.filePath(QStringLiteral("Baza.mdb")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    return file.fileName();
  }
  QString Dir() const { return target.filePath(QStringLiteral("office")); }
  // The import of `old` into Dir() fails with one line that says `says`, and leaves no file.
  void ExpectRefused(const QString& old, const QString& says, const QStringList& more = {}) {
    // A password is supplied each time, so the refusal is about the old file or the options and
    // not about a missing password.
    const Outcome run = Import(QStringList{old, Dir(), QStringLiteral("--password-stdin")} + more, "secret-pw\n");
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("normfond-admin: "))) << run.err.toStdString();
    EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(says)) << run.err.toStdString();
    // The cases of one test share Dir(), so this also keeps them independent: a Data folder left
    // by one could make the next fail as an existing card index.
    EXPECT_FALSE(QFileInfo::exists(Dir() + QStringLiteral("/Data"))) << "something was written";
  }
  QTemporaryDir scratch, target;
};

TEST_F(ImportToolTest, FilesThatHoldNoCardIndexAreRefusedInOneLine) {
  QByteArray garbage(40000, '\0');
  // A fixed pattern, the same in every run: the bytes begin 0, 138, 25 and repeat after 251.
  for (qsizetype i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 7919 % 251);
  QByteArray locked = Fixture("jet4-types.mdb");
  // XOR with a value other than zero is sure to change the byte, and the import then takes the
  // file for one with a database password.
  locked[0x42] = static_cast<char>(locked[0x42] ^ 'p');
  QByteArray usedWithAPageZeroed = Fixture("six-tables/six-tables-used.mdb");
  // Page 44 starts at byte 180224. The replacement has the same length, so the file keeps its size
  // and the other pages their places.
  usedWithAPageZeroed.replace(44 * 4096, 4096, QByteArray(4096, '\0'));  // a page of the table GOST
  // The two cut files differ in where they end: 100000 bytes stop inside the 25th page of 4096,
  // while 8192 are exactly two whole pages. The second cannot be recognised by a partial last
  // page.
  const struct {
    const char* name;
    QByteArray bytes;
    const char* says;
  } cases[] = {
      {"garbage", garbage, "is not a Jet database"},
      {"cut short", Fixture("jet4-nulls.mdb").left(100000), "cut short"},
      {"cut at a page", Fixture("jet4-nulls.mdb").left(8192), "cut short"},
      {"password", locked, "is protected by a database password"},
      {"another database", Fixture("jet4-nulls.mdb"), "holds no table 'GOST'"},
      // Files on which the import once ran without end: their list of tables is read whole.
      {"a zeroed page", Fixture("damaged/page-zeroed-never-ends-1.mdb"), "holds no table 'GOST'"},
      {"swapped pages", Fixture("damaged/pages-swapped-runs-out-of-memory.mdb"), "holds no table 'GOST'"},
      {"a card index with a page of cards zeroed", usedWithAPageZeroed, "is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(Old(c.bytes), QString::fromUtf8(c.says));
  }
  // This file is never written, so the import is given a path that does not exist.
  ExpectRefused(scratch.filePath(QStringLiteral("none.mdb")), QStringLiteral("Cannot read"));
  ExpectRefused(Old(Fixture("jet3-types.mdb")), QStringLiteral("the code page 'CP-9' is not known"),
                {QStringLiteral("--codepage"), QStringLiteral("CP-9")});
}

TEST_F(ImportToolTest, AnExistingCardIndexIsNeverImportedInto) {
  // The folder gets the accounts file but no Baza.dat, and that alone must count as an existing
  // card index.
  ASSERT_TRUE(QDir().mkpath(Dir() + QStringLiteral("/Data")));
  QFile workgroup(Dir() + QStringLiteral("/Data/data.dm"));
  ASSERT_TRUE(workgroup.open(QIODevice::WriteOnly) && workgroup.write("tester:hash\n") > 0);
  // Closing writes the text out before the import runs, and lets the same object be opened again
  // for reading below.
  workgroup.close();
  const Outcome run = Import({Old(Fixture("jet4-nulls.mdb")), Dir(), QStringLiteral("--password-stdin")}, "secret-pw\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("already exists; nothing was changed"))) << run.err.toStdString();
  // Progress goes to standard output, beginning with the line "Reading ...", so empty output means
  // the refusal came before that.
  EXPECT_TRUE(run.out.isEmpty()) << "the old file is not even read: " << run.out.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Dir() + QStringLiteral("/Data/Baza.dat")));
  ASSERT_TRUE(workgroup.open(QIODevice::ReadOnly));
  EXPECT_EQ(workgroup.readAll(), QByteArray("tester:hash\n"));
}

TEST_F(ImportToolTest, TheProgressIsShownBeforeTheRefusal) {
  const Outcome run = Import({Old(Fixture("jet3-types.mdb")), Dir(), QStringLiteral("--password-stdin")}, "secret-pw\n");
  // The whole of standard output is compared, so the refusal itself must not appear there. Without
  // --codepage the texts are read as CP1251 even though the file names 1252.
  EXPECT_EQ(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{QStringLiteral("Reading %1 (Jet 3)").arg(scratch.filePath(QStringLiteral("Baza.mdb"))),
                         QStringLiteral("Jet 3 texts are read in the code page CP1251 (the file names the code page "
                                        "1252; give --codepage to choose)")}));
}

TEST_F(ImportToolTest, WrongArgumentsAreUsageErrors) {
  // In order: no arguments, no folder, one argument too many, an option without its value, a flag
  // given a value, and an option import does not have.
  const QStringList cases[] = {
      {},
      {QStringLiteral("old.mdb")},
      {QStringLiteral("old.mdb"), QStringLiteral("dir"), QStringLiteral("more")},
      {QStringLiteral("old.mdb"), QStringLiteral("dir"), QStringLiteral("--codepage")},
      {QStringLiteral("old.mdb"), QStringLiteral("dir"), QStringLiteral("--accept-warnings=yes")},
      {QStringLiteral("old.mdb"), QStringLiteral("dir"), QStringLiteral("--dir"), QStringLiteral("x")},
  };
  for (const QStringList& args : cases) {
    const Outcome run = Import(args);
    // Usage errors end with 2 and refused files with 1. There is no old.mdb here, so the arguments
    // must be judged before the file is looked for.
    EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString() << ": " << run.err.toStdString();
  }
  const Outcome init = Admin({QStringLiteral("init"), Dir(), QStringLiteral("--accept-warnings")});
  EXPECT_EQ(init.exitCode, 2) << "init takes no import options";
}
}  // namespace
