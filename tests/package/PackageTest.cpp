/*
 * Checks the built Debian package from the outside, with dpkg-deb and the tools that read its
 * contents. One group of tests asks the archive itself for its file list, its control fields and
 * lintian's opinion. The other unpacks it into a temporary folder and looks at the desktop entry
 * and man pages, then runs the programs found there. The package must have been built before,
 * since the fixture only looks it up and fails when it is not there.
 */
#include "RunProgram.h"
#include "Unpacked.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace {
// Every file the package installs, with its mode as `dpkg-deb -c` lists it.
const QMap<QString, QString>& InstalledFiles() {
  static const QMap<QString, QString> files{
      {QStringLiteral("usr/bin/normfond"), QStringLiteral("-rwxr-xr-x")},
      {QStringLiteral("usr/bin/normfond-admin"), QStringLiteral("-rwxr-xr-x")},
      {QStringLiteral("usr/share/applications/org.example.normfond.desktop"), QStringLiteral("-rw-r--r--")},
      {QStringLiteral("usr/share/metainfo/org.example.normfond.metainfo.xml"), QStringLiteral("-rw-r--r--")},
      {QStringLiteral("usr/share/icons/hicolor/scalable/apps/normfond.svg"), QStringLiteral("-rw-r--r--")},
      {QStringLiteral("usr/share/man/man1/normfond.1.gz"), QStringLiteral("-rw-r--r--")},
      {QStringLiteral("usr/share/man/man1/normfond-admin.1.gz"), QStringLiteral("-rw-r--r--")},
      {QStringLiteral("usr/share/doc/normfond/copyright"), QStringLiteral("-rw-r--r--")},
      {QStringLiteral("usr/share/doc/normfond/changelog.gz"), QStringLiteral("-rw-r--r--")},
  };
  return files;
}

// The key=value lines of a desktop entry, keys with their locale as written ("Name[ru]").
QMap<QString, QString> DesktopEntry(const QString& path) {
  QFile file(path);
  QMap<QString, QString> entry;
  // A file that cannot be read gives an empty map, so the comparisons of names and categories fail
  // in the test.
  if (!file.open(QIODevice::ReadOnly)) return entry;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Only the first '=' divides the line, so a value may contain more of them. Group headings and
    // blank lines have none and are left out; a key met again replaces the earlier value.
    if (eq > 0) entry.insert(line.left(eq), line.mid(eq + 1));
  }
  return entry;
}

// The commands `normfond-admin --help` lists ("init", "user add", ...).
QStringList AdminCommands(const QString& help) {
  // Takes the text after the heading up to the first blank line. Without the heading the result is
  // empty, and so is the list.
  const QString commands = help.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
  QStringList names;
  // Exactly two spaces, then lowercase words one space apart: "  user add NAME" gives "user add".
  // A line indented deeper does not match, as its third character is a space.
  static const QRegularExpression command(QStringLiteral("^  ([a-z]+(?: [a-z]+)*)"),
                                          QRegularExpression::MultilineOption);
  for (auto it = command.globalMatch(commands); it.hasNext();) names.append(it.next().captured(1));
  return names;
}

void SkipWithout(const QString& tool) {
  if (QStandardPaths::findExecutable(tool).isEmpty())
    GTEST_SKIP() << tool.toStdString() << " is not installed (scripts/deps installs it)";
}

// Finds the package anew for each test. A fatal failure in SetUp keeps gtest from running the
// test's body, so the tests may take `deb` as set.
class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    deb = BuiltPackage();
    ASSERT_FALSE(deb.isEmpty()) << "the fixture package_build made no single package in " NORMFOND_PACKAGE_DIR;
  }
  QString Field(const QString& name) const { return RunProgram(QStringLiteral("dpkg-deb"), {"-f", deb, name}).out.trimmed(); }

  QString deb;
};

// The package unpacked as dpkg would install it, under a folder of the test's own.
class UnpackedPackageTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    // ASSERT in the base leaves only the base's SetUp. Without this line dpkg-deb would go on to
    // run with an empty package path.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(root.isValid());
    // -x only extracts the files: nothing is registered with dpkg and no maintainer script runs.
    const Outcome unpack = RunProgram(QStringLiteral("dpkg-deb"), {"-x", deb, root.path()});
    ASSERT_EQ(unpack.exitCode, 0) << unpack.err.toStdString();
  }
  QString Path(const QString& relative) const { return root.filePath(relative); }
  // Starts the program by its path in the unpacked tree, so a copy installed on the machine is not
  // picked up instead.
  Outcome Program(const QString& name, const QStringList& args, const QString& folder = {},
                  const QByteArray& input = {}) const {
    return RunProgram(Path(QStringLiteral("usr/bin/") + name), args, {.input = input, .folder = folder});
  }

  // Each test has its own fixture object, so it unpacks into a fresh folder, which is removed with
  // the object.
  QTemporaryDir root;
};

TEST_F(PackageTest, InstallsTheProgramsAndTheirDesktopFilesOwnedByRoot) {
  const Outcome listing = RunProgram(QStringLiteral("dpkg-deb"), {"-c", deb});
  ASSERT_EQ(listing.exitCode, 0) << listing.err.toStdString();
  QMap<QString, QString> files;
  // The groups are the mode, the owner with its group, and the path without its "./"; size, day
  // and time are matched but not kept. The path runs to the end of the line, so the " -> target"
  // of a link would count as part of its name.
  static const QRegularExpression line(QStringLiteral("^(\\S+) (\\S+)\\s+\\d+ \\S+ \\S+ \\./(.*)$"));
  for (const QString& text : listing.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch match = line.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    EXPECT_EQ(match.captured(2), QStringLiteral("root/root")) << text.toStdString();
    // Directories are checked for their mode alone and kept out of the map, which InstalledFiles()
    // fills with files only.
    if (match.captured(1).startsWith(QLatin1Char('d')))
      EXPECT_EQ(match.captured(1), QStringLiteral("drwxr-xr-x")) << text.toStdString();
    else
      files.insert(match.captured(3), match.captured(1));
  }
  // Comparing whole maps makes a missing file, an extra one and a wrong mode fail alike. A newly
  // installed file must therefore be added to InstalledFiles().
  EXPECT_EQ(files, InstalledFiles());
}

TEST_F(PackageTest, DependsOnTheSharedLibrariesTheProgramsLink) {
  const QString depends = Field(QStringLiteral("Depends"));
  // Versioned as the libraries' own packages declare them: found by dpkg-shlibdeps.
  for (const char* library : {"libqt6widgets6 (>=", "libqt6gui6 (>=", "libqt6core6 (>=", "libsqlite3-0 (>=",
                              "libsodium23 (>=", "libc6 (>="})
    EXPECT_TRUE(depends.contains(QLatin1String(library))) << library << " not in: " << depends.toStdString();
  // This one need only be named, with or without a version, unlike those in the loop.
  EXPECT_TRUE(depends.contains(QLatin1String("libqt6svg6"))) << depends.toStdString();
  EXPECT_EQ(Field(QStringLiteral("Package")), QStringLiteral("normfond"));
}

TEST_F(PackageTest, PassesLintianWithoutErrors) {
  SkipWithout(QStringLiteral("lintian"));
  const Outcome lintian = RunProgram(QStringLiteral("lintian"), {"--fail-on", "error", deb});
  // Printed on success too, so that findings below the level of an error can be read in the test's
  // log.
  std::cout << "lintian " << deb.toStdString() << ":\n" << lintian.out.toStdString() << std::flush;
  EXPECT_EQ(lintian.exitCode, 0) << lintian.err.toStdString();
  // Looks for error lines in the text as well, so the result does not rest on the exit code alone.
  EXPECT_FALSE(lintian.out.contains(QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption)))
      << lintian.out.toStdString();
}

TEST_F(UnpackedPackageTest, DesktopEntryStartsTheInstalledProgramUnderBothNamesWithItsIcon) {
  const QString desktop = Path(QStringLiteral("usr/share/applications/org.example.normfond.desktop"));
  const QMap<QString, QString> entry = DesktopEntry(desktop);
  // The whole value of Exec is taken as a file name in usr/bin, so an argument after the program's
  // name would make this fail.
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("usr/bin/") + entry.value(QStringLiteral("Exec")))))
      << entry.value(QStringLiteral("Exec")).toStdString();
  EXPECT_EQ(entry.value(QStringLiteral("Name[ru]")), QStringLiteral("Картотека ГОСТ-ов"));
  EXPECT_EQ(entry.value(QStringLiteral("Name")), QStringLiteral("Normfond Card Index"));
  EXPECT_EQ(entry.value(QStringLiteral("Categories")), QStringLiteral("Office;Database;"));
  EXPECT_EQ(entry.value(QStringLiteral("Terminal")), QStringLiteral("false"));
  // Icon holds a bare name, which the icon theme completes with folder and extension, so the test
  // builds the path the same way.
  const QString icon = QStringLiteral("usr/share/icons/hicolor/scalable/apps/%1.svg").arg(entry.value("Icon"));
  EXPECT_TRUE(QFile::exists(Path(icon))) << icon.toStdString();

  SkipWithout(QStringLiteral("desktop-file-validate"));
  const Outcome desktopCheck = RunProgram(QStringLiteral("desktop-file-validate"), {desktop});
  EXPECT_EQ(desktopCheck.exitCode, 0) << desktopCheck.out.toStdString();
  // The validator can print warnings and still exit with 0, so its output must be empty too.
  EXPECT_EQ(desktopCheck.out, QString()) << desktopCheck.out.toStdString();
  SkipWithout(QStringLiteral("appstreamcli"));
  // --no-net keeps the check from following the file's links, so the result does not depend on a
  // connection.
  const Outcome metainfoCheck = RunProgram(QStringLiteral("appstreamcli"),
                                 {"validate", "--no-net", Path("usr/share/metainfo/org.example.normfond.metainfo.xml")});
  EXPECT_EQ(metainfoCheck.exitCode, 0) << metainfoCheck.out.toStdString();
}

TEST_F(UnpackedPackageTest, ManPagesAreCompressedWithoutNameOrTime) {
  for (const char* page : {"normfond.1.gz", "normfond-admin.1.gz"}) {
    QFile file(Path(QStringLiteral("usr/share/man/man1/") + QLatin1String(page)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page;
    // The first ten bytes are the fixed part of a gzip header: two of signature, the method, the
    // flags, four of time, the extra flags and the system.
    const QByteArray header = file.read(10);
    ASSERT_EQ(header.size(), 10) << page;
    EXPECT_EQ(header.left(3), QByteArray("\x1f\x8b\x08", 3)) << page;
    // Bit 3 of the flags says that the original file name follows the header. A stored name or
    // time could make the same page differ between builds.
    EXPECT_EQ(header[3] & 0x08, 0) << page << ": a file name is stored";
    EXPECT_EQ(header.mid(4, 4), QByteArray(4, '\0')) << page << ": a time is stored";
    // In the extra flags 2 stands for the slowest, strongest compression.
    EXPECT_EQ(header[8], 2) << page << ": not compressed with -9";
  }
}

TEST_F(UnpackedPackageTest, AdminManPageDescribesEveryCommandOfTheHelp) {
  const Outcome help = Program(QStringLiteral("normfond-admin"), {"--help"});
  ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
  const QStringList commands = AdminCommands(help.out);
  // An empty list would let the loop below pass without checking anything, so one known command
  // must have been found.
  ASSERT_TRUE(commands.contains(QStringLiteral("init"))) << help.out.toStdString();
  SkipWithout(QStringLiteral("man"));
  // -l reads the page from a file instead of searching the manual path, and cat as the pager
  // writes it straight to the output.
  const Outcome page = RunProgram(QStringLiteral("man"), {"-P", "cat", "-l", Path("usr/share/man/man1/normfond-admin.1.gz")});
  ASSERT_EQ(page.exitCode, 0) << page.err.toStdString();
  for (const QString& command : commands) {
    // An entry starts at the seven-space indent, and a space or the line's end must follow, so
    // "user add" is not found in "user address".
    const QRegularExpression entry(QStringLiteral("^ {7}%1( |$)").arg(QRegularExpression::escape(command)),
                                   QRegularExpression::MultilineOption);
    EXPECT_TRUE(page.out.contains(entry)) << command.toStdString() << " is not described in the man page";
  }
}

TEST_F(UnpackedPackageTest, ProgramsRunFromThePackage) {
  const Outcome version = Program(QStringLiteral("normfond"), {"--version"});
  EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
  // The whole output is compared, so a new version number must be changed here as well.
  EXPECT_EQ(version.out, QStringLiteral("normfond 1.0\n"));

  const Outcome help = Program(QStringLiteral("normfond-admin"), {"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
  EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: normfond-admin"))) << help.out.toStdString();

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The empty braces are the folder argument, left at nothing because init gets its path among the
  // arguments. The last argument is the input the password is read from.
  const Outcome init = Program(QStringLiteral("normfond-admin"),
                            {"init", folder.path(), "--user", "tester", "--password-stdin", "--fast-hash"}, {},
                            "secret-pw\n");
  ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
  EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Data/Baza.dat"))));
  // Here no path is among the arguments: check must find the card index through the folder the
  // program is run with.
  const Outcome check = Program(QStringLiteral("normfond-admin"), {"check"}, folder.path());
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
  EXPECT_EQ(check.out, QStringLiteral("OK\n"));
}
}  // namespace
