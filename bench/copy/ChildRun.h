#pragma once

#include <QString>
#include <QStringList>

// What a program run to its end cost: its wall time, the processor time it spent (the rest
// it waited: for the disk, for a server) and the largest resident size it had.
struct ChildRun {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system
  qint64 peakBytes = 0;  // the kernel's ru_maxrss of that one process
};

// Runs `program` with `args`, its standard output sent to this process's standard error and
// `input` written to its standard input, and waits for it; throws Exception when it cannot
// start or does not exit with status 0.
ChildRun RunMeasured(const QString& program, const QStringList& args, const QByteArray& input = {});
