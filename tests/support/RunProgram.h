#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

// What one run of a program gave: its exit code (-1 when it did not start or did not end
// normally), its standard output and its standard error (why, when it did not start or end).
struct Outcome {
  int exitCode = -1;
  QString out;
  QString err;
};

// How a program is run; each part may be left out.
struct RunSettings {
  QByteArray input = {};                    // fed to its standard input, which is then closed
  QString folder = {};                      // the folder it starts in; the test's own when empty
  QMap<QString, QString> environment = {};  // variables set over the test's own environment
  std::function<void()> inChild = {};       // runs in the child just before the program
                                            // starts (limits, umask, capabilities)
};

// Runs `program` with `args` as `settings` say and waits for it to end; one that has not
// ended within two minutes is killed.
Outcome RunProgram(const QString& program, const QStringList& args, const RunSettings& settings = {});
