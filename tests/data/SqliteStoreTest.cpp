#include "Exceptions.h"
#include "SqliteWriterTurns.h"
#include "Store.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// The store reads every value as stored and writes back only what the user changed, so
// rows written by other programs keep what they hold.

namespace {
QDateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// One row of GOST opened through the store, as a data set opens it.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO GOST (Name_GOST, Papka_GOST) VALUES ('ГОСТ 1', '1')");
    store = OpenStoreConnection(TestDatabase::ConnectionString());
    columns = store->Columns("GOST");
  }
  int Column(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
      if (columns[i].name == name) return i;
    ADD_FAILURE() << "no column " << name.toStdString();
    return 0;
  }
  // The row as the store reads it now.
  QVector<QVariant> Read() {
    QVector<QVariant> row;
    store->ReadAll("GOST", columns, [&](qint64 id, QVector<QVariant>& values) {
      rowId = id;
      row = values;
    });
    return row;
  }
  // The stored value of `column`, as SQL literal text, so the storage class shows.
  QString Stored(const QString& column) const {
    return db.Exec(QStringLiteral("SELECT quote(%1) FROM GOST").arg(column)).toString();
  }

  TestDatabase db;
  std::unique_ptr<TStoreConnection> store;
  QVector<TStoreColumn> columns;
  qint64 rowId = 0;
};

struct ForeignValue {
  const char* column;
  const char* literal;  // as SQL writes it
  QVariant read;        // what the store gives the data set
};

void PrintTo(const ForeignValue& v, std::ostream* os) { *os << v.column << " = " << v.literal; }

class ForeignValueTest : public StoreTest, public ::testing::WithParamInterface<ForeignValue> {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    db.Exec(QStringLiteral("UPDATE GOST SET %1 = %2").arg(GetParam().column, GetParam().literal));
  }
};

const ForeignValue kForeignValues[] = {
    {"Data_GOST", "'2024-05-01 10:11:12'", Utc(2024, 5, 1, 10, 11, 12)},
    {"Data_GOST", "'2024-05-01'", Utc(2024, 5, 1)},
    {"Data_GOST", "'2024-05-01 10:11'", Utc(2024, 5, 1, 10, 11)},
    {"Data_GOST", "'2024-05-01T10:11:12Z'", Utc(2024, 5, 1, 10, 11, 12)},
    {"Data_GOST", "'2024-05-01 10:11:12.345'", Utc(2024, 5, 1, 10, 11, 12, 345)},
    {"Data_GOST", "'2024-05-01T10:11:12.5Z'", Utc(2024, 5, 1, 10, 11, 12, 500)},
    {"Data_GOST", "'до 2025 г.'", QString("до 2025 г.")},
    {"Data_GOST", "'2024-05-01 10:11:12.345678'", QString("2024-05-01 10:11:12.345678")},
    {"Data_GOST", "'2024-05-01 10:11:12+03:00'", QString("2024-05-01 10:11:12+03:00")},
    {"Data_GOST", "'2024-02-30'", QString("2024-02-30")},
    {"Data_GOST", "' 2024-05-01'", QString(" 2024-05-01")},
    {"Data_GOST", "2460432.5", 2460432.5},
    {"Data_GOST", "20240501", qlonglong(20240501)},
    {"Data_GOST", "x'00ff'", QByteArray("\x00\xff", 2)},
    {"ID_Koda_OKC", "x'0102'", QByteArray("\x01\x02", 2)},
    {"ID_Koda_OKC", "1.5", 1.5},
    {"ID_Koda_OKC", "'первый'", QString("первый")},
    {"Name_GOST", "x'd0'", QByteArray("\xd0", 1)},
    {"Name_GOST", "'до' || char(0) || 'после'", QString("до") + QChar(0) + QString("после")},
    {"Name_GOST", "char(65279, 65279) || 'ГОСТ'", QString(2, QChar(0xFEFF)) + QString("ГОСТ")},
    {"Opisanie_GOST", "char(65279)", QString(QChar(0xFEFF))},
};

TEST_P(ForeignValueTest, IsReadAsStored) {
  const QVariant value = Read()[Column(GetParam().column)];
  EXPECT_EQ(value.typeId(), GetParam().read.typeId()) << value.typeName();
  EXPECT_EQ(value, GetParam().read);
  if (value.typeId() == QMetaType::QDateTime) {
    EXPECT_EQ(value.toDateTime().time().msec(), GetParam().read.toDateTime().time().msec());
  }
}

TEST_P(ForeignValueTest, SurvivesAnEditOfAnotherColumn) {
  const QString before = Stored(GetParam().column);
  const QString other = GetParam().column == QLatin1String("Name_GOST") ? "Papka_GOST" : "Name_GOST";
  QVector<QVariant> original = Read();
  QVector<QVariant> edited = original;
  edited[Column(other)] = QString("2");
  ASSERT_NO_THROW(store->Update("GOST", columns, rowId, original, edited));
  EXPECT_EQ(Stored(GetParam().column), before);
  EXPECT_EQ(Stored(other), "'2'");
  // The row as now stored still matches what the data set holds: the next save works too.
  original = edited;
  edited[Column(other)] = QString("3");
  EXPECT_NO_THROW(store->Update("GOST", columns, rowId, original, edited));
  EXPECT_NO_THROW(store->Delete("GOST", columns, rowId, edited));
  EXPECT_EQ(db.Exec("SELECT count(*) FROM GOST").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignValueTest, ::testing::ValuesIn(kForeignValues));

// A value another program changed after the read, even only in a way this program does
// not show, makes a save that writes that column a conflict rather than an overwrite.
TEST_F(StoreTest, AChangeElsewhereIsAConflictEvenWhereTheValueIsNotShown) {
  const struct {
    const char* read;
    const char* changedTo;
  } cases[] = {{"'2024-05-01 10:11:12.345'", "'2024-05-01 10:11:12.346'"},
               {"'2024-05-01 10:11:12'", "'2024-05-01 10:11:13'"},
               {"'до 2025 г.'", "'до 2026 г.'"},
               {"'до 2025 г.'", "NULL"},
               {"NULL", "'до 2025 г.'"},
               {"2460432.5", "2460432.25"},
               {"x'00ff'", "x'00fe'"},
               {"'2024-05-01'", "20240501"}};
  for (const auto& c : cases) {
    db.Exec(QStringLiteral("DELETE FROM GOST; INSERT INTO GOST (Name_GOST, Data_GOST) VALUES ('ГОСТ 1', %1)").arg(c.read));
    const QVector<QVariant> original = Read();
    db.Exec(QStringLiteral("UPDATE GOST SET Data_GOST = %1").arg(c.changedTo));
    QVector<QVariant> edited = original;
    edited[Column("Name_GOST")] = QString("ГОСТ 2");
    edited[Column("Data_GOST")] = Utc(2030, 1, 1);
    try {
      store->Update("GOST", columns, rowId, original, edited);
      ADD_FAILURE() << c.read << " -> " << c.changedTo << " was overwritten";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(),
                "The record was changed or deleted by another user since it was read; your values are kept. "
                "Press Esc to discard them and see the stored record");
    }
    EXPECT_THROW(store->Delete("GOST", columns, rowId, original), EDatabaseError) << c.read;
    EXPECT_EQ(Stored("Name_GOST"), "'ГОСТ 1'") << c.read;
  }
}

// A date stored by another program in another form of the same instant is no change.
TEST_F(StoreTest, TheSameInstantInAnotherFormIsNoConflict) {
  db.Exec("UPDATE GOST SET Data_GOST = '2024-05-01 10:11:12.5'");
  const QVector<QVariant> original = Read();
  db.Exec("UPDATE GOST SET Data_GOST = '2024-05-01T10:11:12.500Z'");
  QVector<QVariant> edited = original;
  edited[Column("Name_GOST")] = QString("ГОСТ 2");
  EXPECT_NO_THROW(store->Update("GOST", columns, rowId, original, edited));
}

TEST_F(StoreTest, AnUpdateWritesOnlyTheChangedColumns) {
  db.Exec("CREATE TABLE Written (name TEXT)");
  for (const TStoreColumn& c : columns)
    db.Exec(QStringLiteral("CREATE TRIGGER Log_%1 AFTER UPDATE OF %1 ON GOST BEGIN INSERT INTO Written VALUES ('%1'); END")
                .arg(c.name));
  const QVector<QVariant> original = Read();
  QVector<QVariant> edited = original;
  edited[Column("Opisanie_GOST")] = QString("Новое");
  edited[Column("Papka_GOST")] = QString("1");                      // as read: not written
  edited[Column("ID_Sostoyanie_GOST")] = QVariant();                // Null as read
  store->Update("GOST", columns, rowId, original, edited);
  EXPECT_EQ(db.Column("SELECT name FROM Written"), QVariantList{QString("Opisanie_GOST")});
  EXPECT_EQ(Stored("Opisanie_GOST"), "'Новое'");
}

// Values given as they were read go back unchanged: a date with fractions of a second and
// a foreign text are written as they are, not folded into the program's own forms.
TEST_F(StoreTest, AnInsertWritesForeignValuesAsTheyAre) {
  QVector<QVariant> values(columns.size());
  values[Column("Name_GOST")] = QString("ГОСТ 3");
  values[Column("Data_GOST")] = Utc(2024, 5, 1, 10, 11, 12, 7);
  values[Column("Srok_Deystviya")] = QString("бессрочно");
  values[Column("ID_Koda_OKC")] = QByteArray("\x01", 1);
  store->Insert("GOST", columns, values);
  const QString where = " FROM GOST WHERE Name_GOST = 'ГОСТ 3'";
  EXPECT_EQ(db.Exec("SELECT quote(Data_GOST)" + where).toString(), "'2024-05-01 10:11:12.007'");
  EXPECT_EQ(db.Exec("SELECT quote(Srok_Deystviya)" + where).toString(), "'бессрочно'");
  EXPECT_EQ(db.Exec("SELECT quote(ID_Koda_OKC)" + where).toString(), "X'01'");
  EXPECT_EQ(values[Column("Data_GOST")], QVariant(Utc(2024, 5, 1, 10, 11, 12, 7)));
}
}  // namespace

// Only a key of one INTEGER column is assigned by the store: a column of a longer key is
// the user's to write, and an edit of it is stored.
TEST(StoreColumnsTest, AColumnOfAKeyOfSeveralColumnsIsWritten) {
  TestDatabase db;
  db.Exec("CREATE TABLE Pairs (a INTEGER, b INTEGER, note TEXT, PRIMARY KEY (a, b))");
  db.Exec("INSERT INTO Pairs VALUES (1, 2, 'x')");
  auto store = OpenStoreConnection(TestDatabase::ConnectionString());
  const QVector<TStoreColumn> columns = store->Columns("Pairs");
  ASSERT_EQ(columns.size(), 3);
  EXPECT_FALSE(columns[0].autoIncrement);
  qint64 rowId = 0;
  QVector<QVariant> original;
  store->ReadAll("Pairs", columns, [&](qint64 id, QVector<QVariant>& values) {
    rowId = id;
    original = values;
  });
  QVector<QVariant> edited = original;
  edited[0] = qlonglong(5);
  store->Update("Pairs", columns, rowId, original, edited);
  EXPECT_EQ(db.Exec("SELECT a FROM Pairs").toLongLong(), 5);
  EXPECT_TRUE(OpenStoreConnection(TestDatabase::ConnectionString())->Columns("GOST")[0].autoIncrement);
}

// Writers that save without a pause each get their turn, in the order they came: none is
// left waiting while another saves again and again.
TEST(SqliteWritersTest, FourWritersThatSaveWithoutAPauseEachSave) {
  TestDatabase db;
  constexpr int kWriters = 4;
  for (int w = 0; w < kWriters; ++w) db.Exec("INSERT INTO GOST (Name_GOST) VALUES (?)", {QStringLiteral("ГОСТ %1").arg(w)});
  struct Writer {
    std::unique_ptr<TStoreConnection> store;
    std::unique_ptr<TStoreTable> cards;
    qint64 rowId = 0;
    QVector<QVariant> values;
    int saves = 0;
    QStringList refusals;
  };
  std::vector<Writer> writers(kWriters);
  for (int w = 0; w < kWriters; ++w) {
    Writer& writer = writers[size_t(w)];
    // A wait longer than the run: a writer left waiting saves nothing while it lasts.
    writer.store = OpenStoreConnection(TestDatabase::ConnectionString() + QStringLiteral(";Busy Timeout=1500"));
    int row = 0;
    writer.store->ReadAll("GOST", writer.store->Columns("GOST"), [&](qint64 id, QVector<QVariant>& values) {
      if (row++ != w) return;
      writer.rowId = id;
      writer.values = values;
    });
    writer.cards = writer.store->OpenTable("GOST", writer.store->Columns("GOST"));
  }
  const QVector<TStoreColumn>& columns = writers[0].cards->Columns();
  const int title = int(std::find_if(columns.begin(), columns.end(), [](const TStoreColumn& c) {
                          return c.name == QLatin1String("Opisanie_GOST");
                        }) - columns.begin());
  ASSERT_LT(title, columns.size());
  std::atomic<bool> stop = false;
  std::vector<std::thread> threads;
  for (Writer& writer : writers)
    threads.emplace_back([&writer, &stop, title] {
      while (!stop) {
        QVector<QVariant> edited = writer.values;
        edited[title] = QStringLiteral("Правка %1").arg(writer.saves);
        try {
          writer.cards->Update(writer.rowId, writer.values, edited);
          writer.values = edited;
          ++writer.saves;
        } catch (const EDatabaseError& e) {
          writer.refusals << e.Message();
        }
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  stop = true;
  for (std::thread& t : threads) t.join();
  // Taking turns, each saves about as often as the others; a writer left waiting saves once
  // or never while another saves hundreds of times.
  const auto [fewest, most] = std::minmax_element(writers.begin(), writers.end(),
                                                  [](const Writer& a, const Writer& b) { return a.saves < b.saves; });
  EXPECT_GE(fewest->saves, 2);
  EXPECT_GE(fewest->saves * 4, most->saves) << "fewest " << fewest->saves << ", most " << most->saves;
  for (int w = 0; w < kWriters; ++w) EXPECT_EQ(writers[size_t(w)].refusals, QStringList()) << "writer " << w;
}

// A writer waits for the turn before its own no longer than its timeout, and a writer
// whose connection ends while it holds the turn passes it on (its program may have died).
TEST(SqliteWriterTurnsTest, AWaitEndsAtTheTimeoutAndATurnEndsWithItsHolder) {
  TestDatabase db;
  auto holder = std::make_unique<TSqliteWriterTurns>(db.DatabasePath());
  ASSERT_TRUE(holder->Turns());
  ASSERT_TRUE(holder->Take(0, [] {}));
  TSqliteWriterTurns next(db.DatabasePath());
  int waits = 0;
  QElapsedTimer waited;
  waited.start();
  EXPECT_FALSE(next.Take(50, [&] { ++waits; }));
  EXPECT_GE(waited.elapsed(), 50);
  EXPECT_EQ(waits, 1);

  TSqliteWriterTurns last(db.DatabasePath());
  std::atomic<bool> taken = false;
  std::thread waiter([&] { taken = last.Take(5000, [] {}); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(taken) << "the turn was taken while its holder held it";
  waited.restart();
  holder.reset();
  waiter.join();
  EXPECT_TRUE(taken);
  EXPECT_LT(waited.elapsed(), 2000);
}
