#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include "RunProgram.h"

// Runs normfond-admin with `args` and the login name `user`, feeding `input` to its standard
// input; `inChild` runs in the child just before the program starts.
inline Outcome Admin(const QStringList& args, const QByteArray& input = {},
                     const QString& user = QStringLiteral("someone"), const std::function<void()>& inChild = {}) {
  return RunProgram(QStringLiteral(NORMFOND_ADMIN), args,
                    {.input = input, .environment = {{QStringLiteral("USER"), user}}, .inChild = inChild});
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
  Outcome Init(const QByteArray& password = "secret-pw\n", const std::function<void()>& inChild = {}) const {
    return Admin({QStringLiteral("init"), Dir(), QStringLiteral("--user"), QStringLiteral("tester"),
                  QStringLiteral("--password-stdin"), QStringLiteral("--fast-hash")},
                 password, QStringLiteral("someone"), inChild);
  }
  // init of another folder `folder` with the account "tester" and the weakest hash.
  static Outcome InitIn(const QString& folder) {
    return Admin({QStringLiteral("init"), folder, QStringLiteral("--user"), QStringLiteral("tester"),
                  QStringLiteral("--password-stdin"), QStringLiteral("--fast-hash")},
                 "secret-pw\n");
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
