/*
 * Runs outside programs to completion and finds the built package, with every failure shown here
 * coming back as a return value and not as an exception.
 */
#include "Unpacked.h"

#include <QDir>
#include <QProcess>

TRun RunTool(const QString& program, const QStringList& args, const QString& folder, const QByteArray& input) {
  QProcess process;
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.start(program, args);
  if (!process.waitForStarted()) return {-1, {}, process.errorString()};
  process.write(input);
  // Closing standard input gives the program its end of file; one that reads to the end would
  // otherwise wait until the two minutes run out.
  process.closeWriteChannel();
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    return {-1, {}, QStringLiteral("did not end")};
  }
  const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return {exitCode, QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

QString BuiltPackage() {
  const QDir dir(QStringLiteral(NORMFOND_PACKAGE_DIR));
  const QStringList packages = dir.entryList({QStringLiteral("*.deb")}, QDir::Files);
  return packages.size() == 1 ? dir.filePath(packages.first()) : QString();
}
