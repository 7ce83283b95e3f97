/*
 * Runs a program to its end with a chosen USER and fixed input, and collects its exit code and
 * output for the tests to check. A failed start, a timeout and a death by signal all give exit
 * code -1.
 */
#include "AdminProcess.h"

#include <QFile>
#include <QProcessEnvironment>

Outcome RunProgram(const QString& program, const QStringList& args, const QByteArray& input, const QString& user,
                   const std::function<void()>& inChild) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("USER"), user);
  process.setProcessEnvironment(environment);
  if (inChild) process.setChildProcessModifier(inChild);
  process.start(program, args);
  if (!process.waitForStarted()) return {};
  process.write(input);
  // Closing the channel gives a program that reads to the end of its input that end; the bytes
  // already written still arrive.
  process.closeWriteChannel();
  // The limit is in milliseconds: two minutes.
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  Outcome o;
  o.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  o.out = QString::fromUtf8(process.readAllStandardOutput());
  o.err = QString::fromUtf8(process.readAllStandardError());
  return o;
}

void ExpectOneErrorLine(const Outcome& o) {
  EXPECT_NE(o.exitCode, 0);
  EXPECT_TRUE(o.err.startsWith(QStringLiteral("normfond-admin: "))) << o.err.toStdString();
  // Exactly one newline, so a second line fails the check, and so does a missing line end.
  EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << o.err.toStdString();
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
