#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

// What one run of normfond-admin gave: its exit code (-1 when it did not end normally),
// standard output and standard error.
struct Outcome {
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs `program` with `args` and the login name `user`, feeding `input` to its standard
// input; `inChild` runs in the child just before the program starts (limits, umask,
// capabilities).
Outcome RunProgram(const QString& program, const QStringList& args, const QByteArray& input, const QString& user,
                   const std::function<void()>& inChild);

// Runs normfond-admin so.
inline Outcome Admin(const QStringList& args, const QByteArray& input = {},
                     const QString& user = QStringLiteral("someone"), const std::function<void()>& inChild = {}) {
  return RunProgram(QStringLiteral(NORMFOND_ADMIN), args, input, user, inChild);
}

// One error line in the tool's form, and nothing else on stderr.
void ExpectOneErrorLine(const Outcome& o);

// The bytes of the file at `path`; empty when it cannot be read.
QByteArray ReadBytes(const QString& path);

// A working folder of its own for each test, with the tool's commands on it.
class AdminToolTest : public ::testing::Test {
 protected:
  QString Dir() const { return dir.path(); }
  QString Database() const { return dir.filePath(QStringLiteral("Data/Baza.dat")); }
  QString Workgroup() const { return dir.filePath(QStringLiteral("Data/data.dm")); }
  // init with the account "tester" and the weakest hash; `inChild` as for Admin.
  Outcome Init(const QByteArray& password = "secret\n", const std::function<void()>& inChild = {}) const {
    return Admin({QStringLiteral("init"), Dir(), QStringLiteral("--user"), QStringLiteral("tester"),
                  QStringLiteral("--password-stdin"), QStringLiteral("--fast-hash")},
                 password, QStringLiteral("someone"), inChild);
  }
  // "user ARGS --dir DIR", with the password (and the weakest hash) when one is given.
  Outcome User(QStringList args, const QByteArray& password = {}) const {
    args.prepend(QStringLiteral("user"));
    args << QStringLiteral("--dir") << Dir();
    if (!password.isEmpty()) args << QStringLiteral("--password-stdin") << QStringLiteral("--fast-hash");
    return Admin(args, password);
  }

  QTemporaryDir dir;
};
