/*
 * Runs a program with the given input and returns its exit code and both output streams, decoded
 * as UTF-8. A failed start, a crash and a run past the two-minute limit give -1 as the code.
 */
#include "RunProgram.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {
constexpr int kLongestRunMs = 120000;
}  // namespace

Outcome RunProgram(const QString& program, const QStringList& args, const RunSettings& settings) {
  QProcess process;
  if (!settings.folder.isEmpty()) process.setWorkingDirectory(settings.folder);
  if (!settings.environment.isEmpty()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Laid over the inherited environment, so a variable given here replaces one of the same name.
    for (auto variable = settings.environment.begin(); variable != settings.environment.end(); ++variable)
      environment.insert(variable.key(), variable.value());
    process.setProcessEnvironment(environment);
  }
  if (settings.inChild) process.setChildProcessModifier(settings.inChild);
  process.start(program, args);
  if (!process.waitForStarted()) return {-1, {}, process.errorString()};
  process.write(settings.input);
  // Without this, a program reading to the end of its input would wait until the limit.
  process.closeWriteChannel();
  if (!process.waitForFinished(kLongestRunMs)) {
    process.kill();
    process.waitForFinished();
    return {-1, {}, QStringLiteral("did not end")};
  }
  const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return {exitCode, QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}
