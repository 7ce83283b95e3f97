// The values the table of changes keeps read back exactly as they were stored, of the same
// kind, whatever text they hold.
#include "ChangeHistory.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {
TEST(ChangeHistoryValues, EveryKindOfValueReadsBackAsStored) {
  const QVector<QVariant> values = {
      QVariant(),
      QVariant(qlonglong(9223372036854775807LL)),
      QVariant(0.1),
      QVariant(QStringLiteral("i:5")),  // a text that reads like an encoded number stays text
      QVariant(QStringLiteral("до 2025 г.")),
      QVariant(QString()),
      QVariant(QStringLiteral("\uFEFFстрока\nс \"кавычками\" и \\")),
      QVariant(QDateTime(QDate(2016, 12, 8), QTime(14, 30, 5, 250), Qt::UTC)),
      QVariant(QByteArray("\x00\xff", 2)),
  };
  QVector<TColumnChange> changes;
  for (int i = 0; i < values.size(); ++i) changes.append({QStringLiteral("C%1").arg(i), values[i], values[values.size() - 1 - i]});
  const QVector<TColumnChange> read = DecodedChanges(EncodedChanges(changes));
  ASSERT_EQ(read.size(), changes.size());
  for (int i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].column, changes[i].column);
    for (const auto& [got, want] : {std::pair{read[i].before, changes[i].before}, std::pair{read[i].after, changes[i].after}}) {
      EXPECT_EQ(got.isNull(), want.isNull());
      if (want.isNull()) continue;
      EXPECT_EQ(got.typeId() == QMetaType::LongLong, want.typeId() == QMetaType::LongLong);
      EXPECT_EQ(got, want);
    }
  }
}

TEST(ChangeHistoryValues, AnUpdateRecordsOnlyTheColumnsItWrote) {
  const QVector<TStoreColumn> columns = {{"A", "INTEGER"}, {"B", "VARCHAR(5)"}, {"C", "VARCHAR(5)"}};
  const QVector<QVariant> original = {1, QStringLiteral("b"), QStringLiteral("c")};
  // C was changed by another workstation meanwhile; this save wrote B only.
  const QVector<QVariant> stored = {1, QStringLiteral("B"), QStringLiteral("other")};
  const QVector<TColumnChange> changes = ChangedColumns(columns, original, WrittenOver(original, stored, "-=-"));
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0].column, "B");
  EXPECT_EQ(changes[0].before, "b");
  EXPECT_EQ(changes[0].after, "B");
}
}  // namespace
