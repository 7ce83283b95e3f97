#include "DamagedTable.h"

#include <QFile>

#include <gtest/gtest.h>

void DamageTable(const TestDatabase& db, const QString& table) {
  // The rows must lie in the file itself, not in its write-ahead log.
  db.Exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  const qint64 page = db.Exec(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = ?"), {table}).toLongLong();
  const qint64 pageSize = db.Exec(QStringLiteral("PRAGMA page_size")).toLongLong();
  QFile file(db.DatabasePath());
  ASSERT_TRUE(page > 0 && pageSize > 0 && file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.seek((page - 1) * pageSize));
  ASSERT_EQ(file.write(QByteArray(int(pageSize), '\xff')), pageSize);
}
