#include "Exceptions.h"
#include "Workgroup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Verifying a hash repeats the work of making it, so the cheapest strength keeps the many checks
// here quick.
constexpr auto kFast = TWorkgroup::Strength::Minimal;

class WorkgroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: tests take the first account line of a saved file to be tester's.
    workgroup.AddAccount(QStringLiteral("tester"), QStringLiteral("secret"), kFast);
    workgroup.AddAccount(QStringLiteral("Иван Петров"), QStringLiteral("пароль №1"), kFast);
  }
  QString FilePath() const { return dir.filePath(QStringLiteral("data.dm")); }
  // WriteOnly empties an existing file first, so the bytes given become the whole content. A
  // failed ASSERT leaves only this helper, not the test that called it.
  void WriteFile(const QByteArray& bytes) const {
    QFile file(FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // A file that cannot be opened reads as empty, the same as an empty one.
  QByteArray ReadFile() const {
    QFile file(FilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir dir;
  TWorkgroup workgroup;
};

TEST_F(WorkgroupTest, VerifiesOnlyTheRightNameAndPassword) {
  // The refused pairs differ from a right one by letter case, a missing last letter, a trailing
  // space, an empty password or another account's password, so neither name nor password may be
  // trimmed or case-folded.
  const struct {
    const char* name;
    const char* password;
    bool accepted;
  } cases[] = {{"tester", "secret", true},           {"Иван Петров", "пароль №1", true},
               {"tester", "Secret", false},          {"tester", "secre", false},
               {"tester", "secret ", false},         {"tester", "", false},
               {"Tester", "secret", false},          {"nobody", "secret", false},
               {"tester", "пароль №1", false},       {"Иван Петров", "secret", false}};
  for (const auto& c : cases)
    EXPECT_EQ(workgroup.Verify(QString::fromUtf8(c.name), QString::fromUtf8(c.password)), c.accepted)
        << c.name << " / " << c.password;
}

TEST_F(WorkgroupTest, ListsNamesInOrderAndRefusesBadOnes) {
  EXPECT_EQ(workgroup.AccountNames(), (QStringList{QStringLiteral("tester"), QStringLiteral("Иван Петров")}));
  // Tab and line breaks separate the fields and lines of the file, so a name holding one could not
  // be read back. The colon is refused as well, and "tester" is refused because it is already
  // taken.
  const char* const refused[] = {"", "tester", "a\tb", "a:b", "a\nb", "a\rb"};
  for (const char* name : refused)
    EXPECT_THROW(workgroup.AddAccount(QString::fromUtf8(name), QStringLiteral("pw"), kFast), EDatabaseError) << name;
  EXPECT_THROW(workgroup.AddAccount(QStringLiteral("new"), QString(), kFast), EDatabaseError);
  // Still the two accounts of SetUp: a refused call leaves no half-added account behind.
  EXPECT_EQ(workgroup.AccountNames().size(), 2);
}

TEST_F(WorkgroupTest, NewPasswordReplacesTheOld) {
  workgroup.SetPassword(QStringLiteral("tester"), QStringLiteral("changed"), kFast);
  EXPECT_TRUE(workgroup.Verify(QStringLiteral("tester"), QStringLiteral("changed")));
  EXPECT_FALSE(workgroup.Verify(QStringLiteral("tester"), QStringLiteral("secret")));
  EXPECT_THROW(workgroup.SetPassword(QStringLiteral("nobody"), QStringLiteral("x"), kFast), EDatabaseError);
  EXPECT_THROW(workgroup.SetPassword(QStringLiteral("tester"), QString(), kFast), EDatabaseError);
  // The two refused calls changed nothing; the last accepted password still opens the account.
  EXPECT_TRUE(workgroup.Verify(QStringLiteral("tester"), QStringLiteral("changed")));
}

TEST_F(WorkgroupTest, RemovedAccountNoLongerOpens) {
  workgroup.RemoveAccount(QStringLiteral("tester"));
  EXPECT_EQ(workgroup.AccountNames(), QStringList{QStringLiteral("Иван Петров")});
  EXPECT_FALSE(workgroup.Verify(QStringLiteral("tester"), QStringLiteral("secret")));
  // Removing a name that is not there is an error, not a silent success.
  EXPECT_THROW(workgroup.RemoveAccount(QStringLiteral("tester")), EDatabaseError);
}

TEST_F(WorkgroupTest, SavedFileReloadsAndHoldsNoPassword) {
  // A second strength in the same file: Verify has to accept hashes of both costs after a reload.
  workgroup.AddAccount(QStringLiteral("slow"), QStringLiteral("interactive-pw"), TWorkgroup::Strength::Interactive);
  workgroup.Save(FilePath());
  const TWorkgroup loaded = TWorkgroup::Load(FilePath());
  EXPECT_EQ(loaded.AccountNames(), workgroup.AccountNames());
  EXPECT_TRUE(loaded.Verify(QStringLiteral("Иван Петров"), QStringLiteral("пароль №1")));
  EXPECT_TRUE(loaded.Verify(QStringLiteral("slow"), QStringLiteral("interactive-pw")));
  EXPECT_FALSE(loaded.Verify(QStringLiteral("tester"), QStringLiteral("wrong")));

  const QByteArray bytes = ReadFile();
  EXPECT_TRUE(bytes.contains(QStringLiteral("Иван Петров").toUtf8()));
  // Names stand in the file as readable UTF-8, so a password written out would be found by the
  // same search for its bytes.
  for (const char* password : {"secret", "пароль №1", "interactive-pw"})
    EXPECT_FALSE(bytes.contains(QByteArray(password))) << password;
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(FilePath()).constData(), &st), 0);
  // A file that did not exist before is readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Hidden files are listed too, so a temporary file left beside the saved one would fail this.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("data.dm")});
}

TEST_F(WorkgroupTest, SavingReplacesTheFileWhole) {
  workgroup.Save(FilePath());
  workgroup.RemoveAccount(QStringLiteral("Иван Петров"));
  // The second text is shorter than the first. Were it written over the old one without cutting
  // the rest, the tail of the old lines would remain and be read.
  workgroup.Save(FilePath());
  EXPECT_EQ(TWorkgroup::Load(FilePath()).AccountNames(), QStringList{QStringLiteral("tester")});
}

TEST_F(WorkgroupTest, MalformedFilesAreRejected) {
  workgroup.Save(FilePath());
  const QByteArray good = ReadFile();
  // The first line after the heading, without its line break: tester's name, a tab and the hash.
  const QByteArray hashLine = good.mid(good.indexOf('\n') + 1).split('\n').first();
  // In order: an empty file, no heading, a heading with another number, a line without a tab, a
  // field that is no hash, an empty name, one account twice, a blank line between two good ones,
  // and a name with a colon.
  const QByteArray cases[] = {
      "",
      "garbage\n",
      "Normfond workgroup 2\n" + hashLine + "\n",
      "Normfond workgroup 1\ntester\n",
      "Normfond workgroup 1\ntester\tsecret\n",
      "Normfond workgroup 1\n\t" + hashLine.mid(hashLine.indexOf('\t') + 1) + "\n",
      "Normfond workgroup 1\n" + hashLine + "\n" + hashLine + "\n",
      "Normfond workgroup 1\n" + hashLine + "\n\n" + QByteArray(hashLine).replace("tester", "other") + "\n",
      "Normfond workgroup 1\na:b\t" + hashLine.mid(hashLine.indexOf('\t') + 1) + "\n",
  };
  for (const QByteArray& text : cases) {
    WriteFile(text);
    EXPECT_THROW(TWorkgroup::Load(FilePath()), EDatabaseError) << text.toStdString();
  }
  // The untouched bytes, written by the same helper, load: the refusals above come from the text
  // and not from how it was written.
  WriteFile(good);
  EXPECT_NO_THROW(TWorkgroup::Load(FilePath()));
}

TEST_F(WorkgroupTest, MissingFileIsNamedInTheError) {
  try {
    TWorkgroup::Load(FilePath());
    // Reached only if Load returns; without it a load that did not throw would pass the test
    // unnoticed.
    FAIL() << "a missing file loaded";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("Cannot open the workgroup information file '%1': the file does not exist.").arg(FilePath()));
  }
}
TEST_F(WorkgroupTest, APathHoldingPercentSignsIsNamedAsItIs) {
  // QString::arg replaces the lowest-numbered marker it finds, including one brought in by an
  // earlier argument. A message built by chained calls could thus have its "%1" or "%2" taken from
  // inside this path.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a%2b%1")));
  const QString path = dir.filePath(QStringLiteral("a%2b%1/data.dm"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("garbage\n");
  file.close();
  try {
    TWorkgroup::Load(path);
    FAIL() << "a damaged file loaded";
  } catch (const EDatabaseError& e) {
    // Joined with + rather than arg, so the expected text cannot suffer the same replacement.
    EXPECT_EQ(e.Message(),
              QStringLiteral("The workgroup information file '") + path + "' is damaged: line 1: not a workgroup information file");
  }
}

// Text in another encoding, or broken text, would fold into U+FFFD: two names or two
// passwords would become one.
TEST_F(WorkgroupTest, NamesAndPasswordsThatAreNotValidTextAreRefused) {
  workgroup.Save(FilePath());
  const QByteArray good = ReadFile();
  // Runs from the last tab to the end of the file, so it keeps the closing line break and the line
  // built from it is complete.
  const QByteArray hash = good.mid(good.lastIndexOf('\t') + 1);
  WriteFile("Normfond workgroup 1\n\xc8\xe2\xe0\xed\t" + hash);  // "Иван" in CP1251
  try {
    TWorkgroup::Load(FilePath());
    FAIL() << "a name in CP1251 was read";
  } catch (const EDatabaseError& e) {
    // Only the end is compared, as the message also names the file, whose folder differs from run
    // to run.
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("line 2: the account name is not valid UTF-8 text")))
        << e.Message().toStdString();
  }
  const QString broken = QStringLiteral("ab") + QChar(0xd800);  // half of a surrogate pair
  EXPECT_THROW(workgroup.AddAccount(broken, QStringLiteral("pw"), kFast), EDatabaseError);
  EXPECT_THROW(workgroup.AddAccount(QStringLiteral("new"), broken, kFast), EDatabaseError);
  EXPECT_THROW(workgroup.SetPassword(QStringLiteral("tester"), broken, kFast), EDatabaseError);
  // The refused SetPassword left the old password in force.
  EXPECT_TRUE(workgroup.Verify(QStringLiteral("tester"), QStringLiteral("secret")));
}

// A hash of costs the program never writes (edited in by hand) is never verified: each
// login would take as long and as much memory as the costs say.
TEST_F(WorkgroupTest, HashesOfCostsNeverWrittenCannotLogIn) {
  // sodium_init returns 0 the first time and 1 if the library is already set up; only a negative
  // result is a failure.
  ASSERT_GE(sodium_init(), 0);
  char costly[crypto_pwhash_STRBYTES];
  // The hash is a true one of "secret" (6 bytes), with an operations limit one above the
  // interactive one. Since the password is right, only the costs can make Verify refuse it.
  ASSERT_EQ(crypto_pwhash_str(costly, "secret", 6, crypto_pwhash_OPSLIMIT_INTERACTIVE + 1, crypto_pwhash_MEMLIMIT_MIN), 0);
  workgroup.Save(FilePath());
  WriteFile(ReadFile() + "costly\t" + QByteArray(costly) + "\n");
  const TWorkgroup loaded = TWorkgroup::Load(FilePath());
  // The refused account still counts among the names: two from SetUp and this one.
  EXPECT_EQ(loaded.AccountNames().size(), 3);
  EXPECT_FALSE(loaded.Verify(QStringLiteral("costly"), QStringLiteral("secret")));
  EXPECT_TRUE(loaded.Verify(QStringLiteral("tester"), QStringLiteral("secret")));
  ASSERT_EQ(loaded.RefusedAccounts().size(), 1);
  EXPECT_TRUE(loaded.RefusedAccounts().first().contains(QStringLiteral("line 4: the account 'costly' cannot log in")))
      << loaded.RefusedAccounts().first().toStdString();
}

// check reports what Load refuses or lists as refused, and a login goes through Verify: a
// line that passes both with the right password in its hash must log in.
TEST_F(WorkgroupTest, AnAccountThatLoadsUnrefusedCanLogIn) {
  workgroup.Save(FilePath());
  const QByteArray good = ReadFile();
  const QByteArray line = good.mid(good.indexOf('\n') + 1).split('\n').first();  // tester's
  const QByteArray hash = line.mid(line.indexOf('\t') + 1);
  const qsizetype salt = hash.lastIndexOf('$', hash.lastIndexOf('$') - 1) + 1;
  // Each entry changes tester's line in one way. The test does not say which of them must be
  // refused, only that none may load unrefused and then fail to log in.
  const QByteArray damaged[] = {
      line + "\textra",
      line + "\t",
      line + " ",
      line + "\r",
      line + "$",
      line + "=",
      line.left(line.size() - 1),
      line.left(line.size() - 2),
      QByteArray(line).replace(",p=1$", ",p=1,x=2$"),
      QByteArray(line).remove(salt, 14),
      QByteArray(line).insert(salt, "AAAA"),
      QByteArray(line).replace("$v=19$", "$v=16$"),
      QByteArray(line).replace("$argon2id$", "$argon2i$"),
  };
  for (const QByteArray& changed : damaged) {
    // The changed line is the only account in the file, so an empty refused list speaks for that
    // line alone.
    WriteFile("Normfond workgroup 1\n" + changed + "\n");
    try {
      const TWorkgroup loaded = TWorkgroup::Load(FilePath());
      if (loaded.RefusedAccounts().isEmpty()) {
        EXPECT_TRUE(loaded.Verify(QStringLiteral("tester"), QStringLiteral("secret")))
            << "loads and is not refused, yet cannot log in: " << changed.toStdString();
      }
    } catch (const EDatabaseError&) {
      // refused whole: check names the line, and nobody logs in with a damaged file
    }
  }
}

TEST_F(WorkgroupTest, AFileOfManyAccountsLoadsWhole) {
  workgroup.Save(FilePath());
  const QByteArray good = ReadFile();
  const QByteArray hash = good.mid(good.indexOf('\t') + 1).split('\n').first();  // tester's
  // Comparing each name with those before it would take about 200 million comparisons for this
  // many (20000 × 19999 / 2). The accounts share one ready hash, so none has to be computed here.
  constexpr int kAccounts = 20000;
  QByteArray text = "Normfond workgroup 1\n";
  QStringList names;
  for (int i = 0; i < kAccounts; ++i) {
    names << QStringLiteral("клерк %1").arg(i);
    text += names.last().toUtf8() + '\t' + hash + '\n';
  }
  WriteFile(text);
  const TWorkgroup loaded = TWorkgroup::Load(FilePath());
  // Names keep the order of the file: "клерк 2" comes before "клерк 10", which sorting as text
  // would turn round.
  EXPECT_EQ(loaded.AccountNames(), names);
  EXPECT_TRUE(loaded.RefusedAccounts().isEmpty());
  EXPECT_TRUE(loaded.Verify(names.last(), QStringLiteral("secret")));

  WriteFile(text + names[1].toUtf8() + '\t' + hash + '\n');
  try {
    TWorkgroup::Load(FilePath());
    FAIL() << "an account written twice was read";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("line %1: the account 'клерк 1' appears twice").arg(kAccounts + 2)))
        << e.Message().toStdString();
  }
}

// An administrator changing accounts with sudo must not take the file from its owner.
TEST_F(WorkgroupTest, SavingKeepsTheOwnerGroupAndModeOfTheFile) {
  workgroup.Save(FilePath());
  const QByteArray path = QFile::encodeName(FilePath());
  if (::chown(path.constData(), 65534, 65534) != 0) GTEST_SKIP() << "giving a file to another user needs root";
  // Differs from the 0600 of a newly made file, so the mode seen after saving can only have been
  // kept from this one.
  ASSERT_EQ(::chmod(path.constData(), 0640), 0);
  workgroup.RemoveAccount(QStringLiteral("Иван Петров"));
  workgroup.Save(FilePath());
  struct stat st {};
  ASSERT_EQ(::stat(path.constData(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  // The wider mask also covers the set-user, set-group and sticky bits, none of which may appear.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(TWorkgroup::Load(FilePath()).AccountNames(), QStringList{QStringLiteral("tester")});
}
}  // namespace
