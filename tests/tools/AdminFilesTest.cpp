#include "AdminProcess.h"
#include "FileOverride.h"
#include "Workgroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

// The files a card index is made of: what init leaves, who may read them, and how the
// tool answers whatever goes wrong.

namespace {
mode_t ModeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool SetMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

// Which files and folders of the Data folder there are, hidden ones too.
QStringList DataEntries(const QString& dir) {
  return QDir(dir + QStringLiteral("/Data")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST_F(AdminToolTest, TheFoldersInitMakesGetTheUmasksOwnerAndGroupBitsOnly) {
  const struct {
    mode_t umask;
    mode_t folder;
    mode_t database;
  } cases[] = {{0000, 0770, 0660}, {0002, 0770, 0660}, {0022, 0750, 0640}, {0077, 0700, 0600}};
  for (const auto& c : cases) {
    // The working folder and the one above it are made by init too.
    QTemporaryDir fresh;
    const QString office = fresh.filePath(QStringLiteral("office"));
    const QString dir = office + QStringLiteral("/cards");
    const Outcome init = Admin({QStringLiteral("init"), dir, QStringLiteral("--user"), QStringLiteral("tester"),
                                QStringLiteral("--password-stdin"), QStringLiteral("--fast-hash")},
                               "secret-pw\n", QStringLiteral("someone"), [mask = c.umask] { ::umask(mask); });
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    for (const QString& folder : {office, dir, dir + QStringLiteral("/Data")})
      EXPECT_EQ(ModeOf(folder), c.folder) << folder.toStdString() << " under umask " << std::oct << c.umask;
    EXPECT_EQ(ModeOf(dir + QStringLiteral("/Data/Baza.dat")), c.database) << std::oct << c.umask;
    EXPECT_EQ(ModeOf(dir + QStringLiteral("/Data/data.dm")), mode_t(0600)) << std::oct << c.umask;
  }
}

// Killed while it writes the database (here by the file size limit), init leaves neither
// file under its name, so a second init goes through.
TEST_F(AdminToolTest, AnInterruptedInitLeavesNoHalfMadeCardIndex) {
  const Outcome killed = Init("secret-pw\n", [] {
    const rlimit small{16384, 16384};
    ::setrlimit(RLIMIT_FSIZE, &small);
  });
  ASSERT_EQ(killed.exitCode, -1) << "the size limit did not stop init: " << killed.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Database()));
  EXPECT_FALSE(QFileInfo::exists(Workgroup()));
  const Outcome again = Init();
  ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_EQ(Admin({QStringLiteral("check"), Dir()}).out, QStringLiteral("OK\n"));
}

TEST_F(AdminToolTest, AFailedInitLeavesNothingBehind) {
  ASSERT_TRUE(QDir(Dir()).mkdir(QStringLiteral("Data")));
  ASSERT_TRUE(SetMode(Dir() + QStringLiteral("/Data"), 0555));
  ExpectOneErrorLine(Init("secret-pw\n", &DropFileOverrideInChild));
  SetMode(Dir() + QStringLiteral("/Data"), 0755);
  EXPECT_EQ(DataEntries(Dir()), QStringList());
}

TEST_F(AdminToolTest, CheckNeedsNoRightToWrite) {
  ASSERT_EQ(Init().exitCode, 0);
  ASSERT_TRUE(SetMode(Database(), 0444));
  ASSERT_TRUE(SetMode(Dir() + QStringLiteral("/Data"), 0555));
  const Outcome check = Admin({QStringLiteral("check"), Dir()}, {}, QStringLiteral("someone"), &DropFileOverrideInChild);
  SetMode(Dir() + QStringLiteral("/Data"), 0755);
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
  EXPECT_EQ(check.out, QStringLiteral("OK\n"));
}

// A changed hash line could make every login take seconds and gigabytes: one of costs the
// tool never writes cannot log in, and check names it.
TEST_F(AdminToolTest, HashLinesOfCostsTheToolNeverWritesAreRefusedAndReported) {
  ASSERT_EQ(Init().exitCode, 0);
  QByteArray text = ReadBytes(Workgroup());
  const qsizetype costs = text.indexOf("$m=");
  const qsizetype end = text.indexOf('$', costs + 1);
  ASSERT_GT(costs, 0);
  text.replace(costs, end - costs, "$m=4194304,t=13,p=1");
  QFile file(Workgroup());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  file.close();
  EXPECT_FALSE(TWorkgroup::Load(Workgroup()).Verify(QStringLiteral("tester"), QStringLiteral("secret-pw")));
  const Outcome check = Admin({QStringLiteral("check"), Dir()});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(check.out,
            QStringLiteral("The workgroup information file '%1', line 2: the account 'tester' cannot log in: its hash "
                           "has costs this program never writes (m=4194304,t=13,p=1; at most m=65536,t=2,p=1); give "
                           "it a new password with normfond-admin user passwd\n")
                .arg(QDir::cleanPath(Workgroup())));
  EXPECT_EQ(User({QStringLiteral("passwd"), QStringLiteral("tester")}, "new password\n").exitCode, 0);
  EXPECT_TRUE(TWorkgroup::Load(Workgroup()).Verify(QStringLiteral("tester"), QStringLiteral("new password")));
}

// Text in another encoding would fold into U+FFFD: two different passwords would be one.
TEST_F(AdminToolTest, PasswordsAndNamesThatAreNotUtf8AreRefused) {
  ASSERT_EQ(Init().exitCode, 0);
  const QByteArray before = ReadBytes(Workgroup());
  const QByteArray cp1251Password = "\xef\xe0\xf0\xee\xeb\xfc\n";  // "пароль" in CP1251
  const Outcome password = User({QStringLiteral("add"), QStringLiteral("Иван")}, cp1251Password);
  ExpectOneErrorLine(password);
  EXPECT_TRUE(password.err.contains(QStringLiteral("not valid UTF-8"))) << password.err.toStdString();
  // "Иван" in CP1251, given through a shell: a QProcess argument is always valid text.
  const Outcome name = RunProgram(
      QStringLiteral("/bin/sh"),
      {QStringLiteral("-c"),
       QStringLiteral("exec \"$0\" user add \"$(printf '\\310\\342\\340\\355')\" --dir \"$1\" --password-stdin --fast-hash"),
       QStringLiteral(NORMFOND_ADMIN), Dir()},
      {.input = "secret-pw\n", .environment = {{QStringLiteral("USER"), QStringLiteral("someone")}}});
  EXPECT_EQ(name.exitCode, 1);
  EXPECT_TRUE(name.err.contains(QStringLiteral("not valid UTF-8"))) << name.err.toStdString();
  EXPECT_EQ(ReadBytes(Workgroup()), before);
}

// Out of memory (a limit, and a workgroup file of a gigabyte): a message, not an abort.
TEST_F(AdminToolTest, AnyFailureEndsInAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  ASSERT_TRUE(QDir(Dir()).mkdir(QStringLiteral("Data")));
  QFile huge(Workgroup());
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  ASSERT_TRUE(huge.resize(qint64(1) << 30));
  huge.close();
  const Outcome o = Admin({QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--dir"), Dir()}, {},
                          QStringLiteral("someone"), [] {
                            const rlimit space{600ull << 20, 600ull << 20};
                            ::setrlimit(RLIMIT_AS, &space);
                          });
  ExpectOneErrorLine(o);
  EXPECT_EQ(o.err, QStringLiteral("normfond-admin: out of memory\n"));
}

// The tool holds passwords in memory: while it waits for one, it can leave no core file.
TEST_F(AdminToolTest, CoreDumpsAreOff) {
  QProcess process;
  process.start(QStringLiteral(NORMFOND_ADMIN), {QStringLiteral("init"), Dir(), QStringLiteral("--password-stdin")});
  ASSERT_TRUE(process.waitForStarted());
  const QString limits = QStringLiteral("/proc/%1/limits").arg(process.processId());
  QString line;
  for (int tries = 0; tries < 500 && !line.simplified().endsWith(QStringLiteral("size 0 0 bytes")); ++tries) {
    QThread::msleep(10);
    const QList<QByteArray> lines = ReadBytes(limits).split('\n');
    for (const QByteArray& l : lines)
      if (l.startsWith("Max core file size")) line = QString::fromUtf8(l);
  }
  process.kill();
  process.waitForFinished();
  EXPECT_TRUE(line.simplified().endsWith(QStringLiteral("size 0 0 bytes"))) << line.toStdString();
}
}  // namespace
