/*
 * Finds and reads the Jet files in the folder compiled in as NORMFOND_JET_FIXTURES, and makes UTC
 * moments and scratch files for the tests.
 */
#include "JetFixtures.h"

#include <QDir>
#include <QFile>

QDateTime Utc(int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC); }

QString JetFixture(const QString& name) { return QDir(QStringLiteral(NORMFOND_JET_FIXTURES)).filePath(name); }

bool JetFixturesPresent() { return QDir(QStringLiteral(NORMFOND_JET_FIXTURES)).exists(); }

QByteArray JetFixtureBytes(const QString& name) {
  QFile file(JetFixture(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}

// The path is built from dir_, which must therefore be declared before path_. The folder and its
// file go when the object is destroyed.
TScratchFile::TScratchFile(const QString& name, const QByteArray& bytes) : path_(dir_.filePath(name)) {
  QFile file(path_);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  EXPECT_EQ(file.write(bytes), bytes.size());
}
