/*
 * Checks how a failed run of the tool reported itself, and reads whole files for comparison.
 */
#include "AdminProcess.h"

#include <QFile>

void ExpectOneErrorLine(const Outcome& o) {
  EXPECT_NE(o.exitCode, 0);
  EXPECT_TRUE(o.err.startsWith(QStringLiteral("normfond-admin: "))) << o.err.toStdString();
  // A message without its closing newline fails too.
  EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << o.err.toStdString();
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
