/*
 * Runs the command-line tool as a separate process and checks its exit codes, its output and the
 * files it leaves. A card index comes either from the tool's own init in the fixture's folder or
 * from TestDatabase, whose folder is then passed to the tool. The expected exit codes keep two
 * kinds of trouble apart: 1 when check finds problems, which it lists on standard output, and 2
 * for a command line the tool does not accept. Tests of refused commands also compare the files
 * with their earlier state.
 */
#include "AdminProcess.h"
#include "SchemaEdit.h"
#include "TestDatabase.h"
#include "Workgroup.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
TEST_F(AdminToolTest, InitCreatesAFolderThatChecksOk) {
  const Outcome init = Init();
  ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
  EXPECT_TRUE(QFileInfo(Database()).isFile());
  // The file is loaded in the test process as well, apart from the tool's own check below. The
  // newline fed after the password is not part of it.
  EXPECT_TRUE(TWorkgroup::Load(Workgroup()).Verify(QStringLiteral("tester"), QStringLiteral("secret-pw")));
  const Outcome check = Admin({QStringLiteral("check"), Dir()});
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
  EXPECT_EQ(check.out, QStringLiteral("OK\n"));
}

TEST_F(AdminToolTest, InitTakesNoPasswordShorterThanEightCharactersAndMakesNothing) {
  // "seven-7" has 7 characters, one too few. The newline that ends the input must not count, or it
  // would make 8.
  const Outcome init = Init("seven-7\n");
  ExpectOneErrorLine(init);
  EXPECT_NE(init.err.indexOf(QStringLiteral("The password must have at least 8 characters")), -1) << init.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Database()));
  EXPECT_FALSE(QFileInfo::exists(Workgroup()));
}

TEST_F(AdminToolTest, InitNamesTheAccountAfterTheLoginByDefault) {
  // There is no --user here, so the name comes from the USER variable, which Admin sets to its
  // third argument. "password" has exactly 8 characters, the shortest length accepted.
  ASSERT_EQ(Admin({QStringLiteral("init"), Dir(), QStringLiteral("--password-stdin"), QStringLiteral("--fast-hash")},
                  "password\n", QStringLiteral("Иван"))
                .exitCode,
            0);
  EXPECT_EQ(User({QStringLiteral("list")}).out, QStringLiteral("Иван\n"));
}

TEST_F(AdminToolTest, WorkgroupFileHoldsNoPasswordText) {
  const QByteArray password = QStringLiteral("тайный пароль 42").toUtf8();
  ASSERT_EQ(Init(password + "\n").exitCode, 0);
  const QByteArray bytes = ReadBytes(Workgroup());
  // ReadBytes gives an empty array for a file it cannot open; finding the name first keeps the
  // next check from passing on nothing.
  EXPECT_TRUE(bytes.contains("tester"));
  EXPECT_FALSE(bytes.contains(password));
  EXPECT_TRUE(TWorkgroup::Load(Workgroup()).Verify(QStringLiteral("tester"), QString::fromUtf8(password)));
}

TEST_F(AdminToolTest, InitNeverOverwrites) {
  ASSERT_EQ(Init().exitCode, 0);
  const QByteArray workgroup = ReadBytes(Workgroup());
  const QByteArray database = ReadBytes(Database());
  // The password is long enough, so the refusal cannot come from its length.
  ExpectOneErrorLine(Init("other-password\n"));
  EXPECT_EQ(ReadBytes(Workgroup()), workgroup);
  EXPECT_EQ(ReadBytes(Database()), database);

  // Now only the workgroup file is left. That alone must stop init, which may neither make a new
  // database beside the old accounts nor replace them.
  ASSERT_TRUE(QFile::remove(Database()));
  ExpectOneErrorLine(Init("other-password\n"));
  EXPECT_FALSE(QFileInfo::exists(Database()));
  EXPECT_EQ(ReadBytes(Workgroup()), workgroup);
}

TEST_F(AdminToolTest, EmptyPasswordIsRefusedAndNothingIsCreated) {
  // A bare newline, no input at all and a carriage return with a newline must all be refused.
  for (const QByteArray& input : {QByteArray("\n"), QByteArray(), QByteArray("\r\n")}) {
    ExpectOneErrorLine(Init(input));
    // The rounds share one folder, so a file left by one would make the next fail for another
    // reason.
    EXPECT_FALSE(QFileInfo::exists(Database()));
    EXPECT_FALSE(QFileInfo::exists(Workgroup()));
  }
}

TEST_F(AdminToolTest, CheckReportsEachProblem) {
  const TestDatabase db;
  // One column is dropped here and another gets a different type below, in two tables, so check
  // has to go on after its first finding.
  RecreateTable(db, QStringLiteral("Izmeneniya"), QStringLiteral("Nomer_Izmeneniya"));
  RecreateTable(db, QStringLiteral("GOST"), QStringLiteral("Name_GOST"), QStringLiteral("INTEGER"));
  const Outcome check = Admin({QStringLiteral("check"), db.Dir()});
  EXPECT_EQ(check.exitCode, 1);
  // The order counts in this comparison: GOST is expected first although it was changed second.
  EXPECT_EQ(check.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{QStringLiteral("GOST: Type mismatch for field 'Name_GOST', expecting: WideString actual: Integer"),
                         QStringLiteral("Izmeneniya: Field 'Nomer_Izmeneniya' not found")}));
}

TEST_F(AdminToolTest, CheckReportsMissingAndDamagedFiles) {
  // Nothing has been created yet, and two lines are expected, so check must not stop at the first
  // thing it misses.
  const Outcome empty = Admin({QStringLiteral("check"), Dir()});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_EQ(empty.out.count(QLatin1Char('\n')), 2) << empty.out.toStdString();
  EXPECT_FALSE(empty.out.contains(QStringLiteral("OK")));

  ASSERT_EQ(Init().exitCode, 0);
  QFile workgroup(Workgroup());
  ASSERT_TRUE(workgroup.open(QIODevice::WriteOnly));
  // The first line alone, with no account after it: check has to say so rather than answer OK.
  workgroup.write("Normfond workgroup 1\n");
  workgroup.close();
  const Outcome noAccount = Admin({QStringLiteral("check"), Dir()});
  EXPECT_EQ(noAccount.exitCode, 1);
  EXPECT_TRUE(noAccount.out.contains(QStringLiteral("holds no account"))) << noAccount.out.toStdString();

  // A line the login could not use is a problem check names.
  ASSERT_TRUE(QFile::remove(Workgroup()));
  // init does not overwrite, so both files have to go before it can run again.
  ASSERT_TRUE(QFile::remove(Database()));
  ASSERT_EQ(Init().exitCode, 0);
  const QByteArray accounts = ReadBytes(Workgroup());
  ASSERT_TRUE(workgroup.open(QIODevice::WriteOnly | QIODevice::Truncate));
  workgroup.write(accounts.trimmed() + "\tthird field\n");
  workgroup.close();
  const Outcome extraField = Admin({QStringLiteral("check"), Dir()});
  EXPECT_EQ(extraField.exitCode, 1);
  EXPECT_TRUE(extraField.out.contains(QStringLiteral("line 2"))) << extraField.out.toStdString();
}

TEST_F(AdminToolTest, AccountsAreAddedChangedAndRemoved) {
  ASSERT_EQ(Init().exitCode, 0);
  EXPECT_EQ(User({QStringLiteral("add"), QStringLiteral("Иван")}, "пароль 12\n").exitCode, 0);
  EXPECT_EQ(User({QStringLiteral("list")}).out, QStringLiteral("tester\nИван\n"));
  EXPECT_TRUE(TWorkgroup::Load(Workgroup()).Verify(QStringLiteral("Иван"), QStringLiteral("пароль 12")));

  EXPECT_EQ(User({QStringLiteral("passwd"), QStringLiteral("Иван")}, "новый пароль\n").exitCode, 0);
  // One load serves three checks: the new password works, the old one no longer does, and the
  // other account is unchanged.
  const TWorkgroup changed = TWorkgroup::Load(Workgroup());
  EXPECT_TRUE(changed.Verify(QStringLiteral("Иван"), QStringLiteral("новый пароль")));
  EXPECT_FALSE(changed.Verify(QStringLiteral("Иван"), QStringLiteral("пароль 12")));
  EXPECT_TRUE(changed.Verify(QStringLiteral("tester"), QStringLiteral("secret-pw")));

  // This account can go because another remains; the next test shows the refusal when it is the
  // only one.
  EXPECT_EQ(User({QStringLiteral("remove"), QStringLiteral("tester")}).exitCode, 0);
  EXPECT_EQ(User({QStringLiteral("list")}).out, QStringLiteral("Иван\n"));
  EXPECT_FALSE(ReadBytes(Workgroup()).contains("новый"));
}

TEST_F(AdminToolTest, AccountChangesThatMakeNoSenseAreRefused) {
  ASSERT_EQ(Init().exitCode, 0);
  // Compared with the file after the whole series, so a refused command that still rewrote the
  // accounts would show.
  const QByteArray before = ReadBytes(Workgroup());
  ExpectOneErrorLine(User({QStringLiteral("add"), QStringLiteral("tester")}, "long enough\n"));
  ExpectOneErrorLine(User({QStringLiteral("add"), QStringLiteral("a:b")}, "long enough\n"));
  // The input is a newline and not empty, so User still passes --password-stdin and the tool is
  // given an empty password.
  ExpectOneErrorLine(User({QStringLiteral("add"), QStringLiteral("new")}, "\n"));
  ExpectOneErrorLine(User({QStringLiteral("passwd"), QStringLiteral("nobody")}, "long enough\n"));
  // The minimum length holds for a new account and for a changed password alike. These names are
  // otherwise acceptable, so only the 7 characters stand in the way.
  for (const QStringList& command : {QStringList{"add", "new"}, QStringList{"passwd", "tester"}}) {
    const auto shortOne = User(command, "seven-7\n");
    ExpectOneErrorLine(shortOne);
    EXPECT_NE(shortOne.err.indexOf(QStringLiteral("at least 8 characters")), -1) << shortOne.err.toStdString();
  }
  ExpectOneErrorLine(User({QStringLiteral("remove"), QStringLiteral("nobody")}));
  // tester exists but is the only account; removing it would leave a card index nobody can log in
  // to.
  ExpectOneErrorLine(User({QStringLiteral("remove"), QStringLiteral("tester")}));
  EXPECT_EQ(ReadBytes(Workgroup()), before);
  // Put together by hand, because User would add the fixture's own folder.
  ExpectOneErrorLine(Admin({QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--dir"),
                            dir.filePath(QStringLiteral("elsewhere"))}));
}

TEST_F(AdminToolTest, WrongArgumentsPrintTheUsage) {
  // No command, an unknown one, missing or surplus words, an option without its value, and options
  // that belong to another command or to none.
  const QStringList cases[] = {{},
                               {"bogus"},
                               {"user"},
                               {"user", "add"},
                               {"user", "list", "extra"},
                               {"init", "a", "b"},
                               {"init", "--user"},
                               {"check", "--user", "x"},
                               {"demo", "--password-stdin"},
                               {"user", "remove", "x", "--fast-hash"},
                               {"user", "list", "--frobnicate"}};
  for (const QStringList& args : cases) {
    const Outcome o = Admin(args);
    // 2 sets a wrong command line apart from the 1 that check returns for a faulty card index.
    EXPECT_EQ(o.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(o.err.startsWith(QStringLiteral("normfond-admin: "))) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("Usage: normfond-admin"))) << args.join(' ').toStdString();
  }
}

// A command is known by its words one by one and exactly: anything else is refused before
// the folder is touched, never taken for a command that writes into it.
TEST_F(AdminToolTest, UnknownCommandsAreRefusedAndChangeNothing) {
  // TestDatabase makes its folder the working directory and Admin names no other, so the tool
  // starts there as well. {"remove", "tester"} gives no folder and would meet the real accounts if
  // it were taken for "user remove".
  const TestDatabase db;
  const QString workgroup = db.Dir() + QStringLiteral("/Data/data.dm");
  const QByteArray database = ReadBytes(db.DatabasePath());
  const QByteArray accounts = ReadBytes(workgroup);
  // Run in the card index's folder, so a command taken for another would work on it.
  const QStringList cases[] = {{"bogus", db.Dir()}, {"Demo", db.Dir()},         {"demo ", db.Dir()},
                               {"", db.Dir()},      {"user add", "x"},          {"user", "demo", db.Dir()},
                               {"user", "add list"}, {"list", "--dir", db.Dir()}, {"remove", "tester"}};
  for (const QStringList& args : cases) {
    const Outcome o = Admin(args);
    // Joined with a bar to show where the arguments divide: "user add|x" is two arguments, not
    // three.
    EXPECT_EQ(o.exitCode, 2) << args.join('|').toStdString();
    EXPECT_TRUE(o.err.startsWith(QStringLiteral("normfond-admin: "))) << o.err.toStdString();
    EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
  }
  // The table starts empty and demo fills it, so 0 shows that neither "Demo" nor "demo " with its
  // trailing blank was taken for that command.
  EXPECT_EQ(db.Exec(QStringLiteral("SELECT count(*) FROM GOST")).toInt(), 0);
  EXPECT_EQ(ReadBytes(db.DatabasePath()), database);
  EXPECT_EQ(ReadBytes(workgroup), accounts);
}

TEST_F(AdminToolTest, HelpGoesToStandardOutput) {
  // Help that was asked for is a success: the usage text goes to standard output with exit code 0,
  // while after wrong arguments it goes to standard error with 2.
  const Outcome help = Admin({QStringLiteral("--help")});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: normfond-admin")));
  EXPECT_TRUE(help.out.contains(QStringLiteral("--fast-hash")));
  EXPECT_TRUE(help.out.contains(QStringLiteral("for tests only")));
  EXPECT_TRUE(help.err.isEmpty());
}

TEST_F(AdminToolTest, DemoFillsAnEmptyDatabaseOnce) {
  const TestDatabase db;
  const Outcome demo = Admin({QStringLiteral("demo"), db.Dir()});
  EXPECT_EQ(demo.exitCode, 0) << demo.err.toStdString();
  // Kept for comparison after the second run; the test asks only for more than 30, not for an
  // exact number.
  const int cards = db.Exec(QStringLiteral("SELECT count(*) FROM GOST")).toInt();
  EXPECT_GT(cards, 30);
  EXPECT_EQ(Admin({QStringLiteral("check"), db.Dir()}).out, QStringLiteral("OK\n"));
  // The tables hold cards now, so demo must refuse, and the unchanged count below shows that it
  // added none before it failed.
  ExpectOneErrorLine(Admin({QStringLiteral("demo"), db.Dir()}));
  EXPECT_EQ(db.Exec(QStringLiteral("SELECT count(*) FROM GOST")).toInt(), cards);
}
}  // namespace
