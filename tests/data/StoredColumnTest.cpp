#include "StoredColumn.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <random>

// A column's values held compactly: every value comes back exactly as it went in, and the
// search of its text marks exactly the records whose folded text holds the run.

namespace {
// Values of every kind a store returns, and of the kinds another program may have written.
QVariantList EveryKind() {
  return {QVariant(),
          QVariant(qlonglong(42)),
          QVariant(qlonglong(-9007199254740993LL)),
          QVariant(2.5),
          QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 250), Qt::UTC)),
          QVariant(QDateTime(QDate(1901, 1, 1), QTime(0, 0), Qt::UTC)),
          QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 5), Qt::LocalTime)),
          QVariant(QString()),
          QVariant(QStringLiteral("")),
          QVariant(QStringLiteral("ГОСТ 12.1.004–91 «Пожарная безопасность»")),
          QVariant(QStringLiteral("Größe 日本 😀")),
          QVariant(QByteArray("\x00\xff", 2)),
          QVariant(int(7)),
          QVariant(true),
          QVariant(QString(2 << 20, u'я'))};  // longer than a buffer
}

void ExpectSame(const QVariant& actual, const QVariant& expected, const std::string& what) {
  EXPECT_EQ(actual.typeId(), expected.typeId()) << what;
  EXPECT_EQ(actual, expected) << what;
  if (expected.typeId() == QMetaType::QDateTime) {
    EXPECT_EQ(actual.toDateTime().timeSpec(), expected.toDateTime().timeSpec()) << what;
  }
  if (expected.typeId() == QMetaType::QString) {
    EXPECT_EQ(actual.toString().isNull(), expected.toString().isNull()) << what;
  }
}
}  // namespace

TEST(StoredColumn, GivesBackEveryValueAsItWasAppendedOrSet) {
  const QVariantList values = EveryKind();
  TStoredColumn column;
  for (const QVariant& v : values) column.Append(v);
  ASSERT_EQ(column.Size(), values.size());
  for (int r = 0; r < values.size(); ++r) {
    ExpectSame(column.Value(r), values[r], "appended " + std::to_string(r));
    EXPECT_EQ(column.IsNull(r), !values[r].isValid()) << r;
  }
  // Each record set to the value of the record after it: every change of kind.
  for (int r = 0; r < values.size(); ++r) column.Set(r, values[(r + 1) % values.size()]);
  for (int r = 0; r < values.size(); ++r) ExpectSame(column.Value(r), values[(r + 1) % values.size()], "set " + std::to_string(r));
}

TEST(StoredColumn, FoldsTextAsQtAndOtherValuesByTheirStoredText) {
  TStoredColumn column;
  for (const QVariant& v : {QVariant(QStringLiteral("ГОСТ Ёлка")), QVariant(QStringLiteral("STRASSE Größe")), QVariant(),
                            QVariant(qlonglong(12)), QVariant(QByteArray("\x00\xff", 2))})
    column.Append(v);
  QString folded = QStringLiteral("left over");
  const QStringList expected = {"гост ёлка", "strasse größe", "", "12", "x'00ff'"};
  for (int r = 0; r < column.Size(); ++r) {
    column.FoldedText(r, folded);
    EXPECT_EQ(folded, expected[r]) << r;
  }
}

TEST(StoredColumn, MarksExactlyTheRecordsWhoseTextHoldsTheRun) {
  // Many records, so the text fills several buffers and enough megabytes to be searched on
  // several threads, of every kind, some set anew after being read, so their text lies
  // apart from their neighbours'.
  const QStringList words = {"ГОСТ", "гост", "12.1", "Пожарная", "безопасность", "Größe", "1", "", "№ 2", "ёж"};
  std::mt19937 random(7);
  TStoredColumn column;
  std::vector<QVariant> values;
  for (int r = 0; r < 20000; ++r) {
    QVariant v;
    switch (random() % 8) {
      case 0: break;  // Null
      case 1: v = QVariant(qlonglong(random() % 200)); break;
      default: {
        QString text;
        for (int w = int(random() % 5); w > 0; --w) text += words[int(random() % words.size())] + " ";
        if (random() % 2) text += QString(600, u'ж');
        v = text;
      }
    }
    values.push_back(v);
    column.Append(v);
  }
  for (int r = 0; r < 20000; r += 7) {
    values[size_t(r)] = QVariant(QStringLiteral("Set 12.1 ГОСТ %1").arg(r));
    column.Set(r, values[size_t(r)]);
  }
  for (const QString& run : {QStringLiteral("гост"), QStringLiteral("12.1"), QStringLiteral("größe"), QStringLiteral("1"),
                            QStringLiteral("ть г"), QStringLiteral("№ 2"), QStringLiteral("нет такого")}) {
    std::vector<quint8> marks(values.size(), 0), marksOfOneThread(values.size(), 0);
    column.MarkContaining(run, marks);
    column.MarkContaining(run, marksOfOneThread, 1);
    ASSERT_EQ(marks, marksOfOneThread) << run.toStdString();
    QString folded;
    for (size_t r = 0; r < values.size(); ++r) {
      column.FoldedText(int(r), folded);
      const bool holds = !column.IsNull(int(r)) && folded.contains(run);
      ASSERT_EQ(bool(marks[r]), holds) << run.toStdString() << " in record " << r << ": " << folded.toStdString();
    }
  }
}
