#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A moment in UTC, as dates are held.
QDateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0);

// The small Jet databases of the shared fixtures folder, read in place.
QString JetFixture(const QString& name);
// True when the fixtures folder is there.
bool JetFixturesPresent();
// The bytes of fixture `name`.
QByteArray JetFixtureBytes(const QString& name);

// Fails the test, naming the folder, when the fixtures folder is absent: a run without it
// has not tested the reader.
#define REQUIRE_JET_FIXTURES()                                                                    \
  ASSERT_TRUE(JetFixturesPresent()) << "the Jet fixtures folder " << NORMFOND_JET_FIXTURES        \
                                    << " is absent (configure with -DNORMFOND_JET_FIXTURES_DIR=FOLDER)"

// A file of the test's own in a temporary folder.
class TScratchFile {
 public:
  // Writes `bytes` to a new file named `name`.
  TScratchFile(const QString& name, const QByteArray& bytes);
  // Its path.
  QString Path() const { return path_; }

 private:
  QTemporaryDir dir_;
  QString path_;
};
