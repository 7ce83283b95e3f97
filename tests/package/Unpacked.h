#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What one run of a program gave: its exit code (-1 when it did not end normally),
// standard output and standard error.
struct TRun {
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs `program` with `args` in the folder `folder` (the current one when empty), feeding
// `input` to its standard input, and waits for it to end.
TRun RunTool(const QString& program, const QStringList& args, const QString& folder = {}, const QByteArray& input = {});

// The path of the one package the fixture built; empty when there is none or more than one.
QString BuiltPackage();
