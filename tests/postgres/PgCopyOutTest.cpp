// A COPY read from the server while it still sends, as the store reads its tables.
#include "Exceptions.h"
#include "PgDatabase.h"
#include "PgTestServer.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {
// The data source already carries the superuser's name and password, so the login's other two
// parts stay empty.
TPgDatabase Admin() { return TPgDatabase(TPgLogin{TestServer().AdminDataSource(QStringLiteral("postgres")), {}, {}}); }

// Far more rows than the batches held between the receiving and the reading thread.
const QString kManyRows = QStringLiteral("COPY (SELECT n, repeat('ж', n % 50) FROM generate_series(1, 300000) n) TO STDOUT");

TEST(PgCopyOutTest, HandsOnEveryByteInTheOrderSent) {
  TPgDatabase db = Admin();
  QByteArray received;
  db.CopyOut(kManyRows, [&](const char* data, int bytes) { received.append(data, bytes); });
  QByteArray expected;
  // Rebuilds COPY's text format, a tab between columns and a newline after each row: row 50 is
  // "50", a tab and an empty text, row 51 is "51", a tab and one letter.
  for (int n = 1; n <= 300000; ++n) expected += QByteArray::number(n) + '\t' + QString(n % 50, QChar(0x436)).toUtf8() + '\n';
  EXPECT_EQ(received.size(), expected.size());
  // Compared as a plain bool, so that a failure does not print two texts of about 17 MB each.
  EXPECT_TRUE(received == expected);
}

TEST(PgCopyOutTest, AFailedReadingIsRethrownAndTheConnectionServesTheNextStatement) {
  TPgDatabase db = Admin();
  int pieces = 0;
  EXPECT_THROW(db.CopyOut(kManyRows,
                          [&](const char*, int) {
                            ++pieces;
                            throw EDatabaseError(QStringLiteral("unreadable"));
                          }),
               EDatabaseError);
  // After the first throw the callback gets no further piece, although many more rows were asked
  // for.
  EXPECT_EQ(pieces, 1);
  EXPECT_EQ(db.Value(QStringLiteral("SELECT 41 + 1")).toInt(), 42);
}

TEST(PgCopyOutTest, TheServersRefusalMidwayIsThrown) {
  TPgDatabase db = Admin();
  // Row 20000 divides by zero, so the server fails after producing 19999 good rows, and not when
  // the statement starts.
  EXPECT_THROW(db.CopyOut(QStringLiteral("COPY (SELECT 1 / (n - 20000) FROM generate_series(1, 30000) n) TO STDOUT"), [](const char*, int) {}), EDatabaseError);
  EXPECT_EQ(db.Value(QStringLiteral("SELECT 1")).toInt(), 1);
}
}  // namespace
