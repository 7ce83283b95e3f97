#include "CellPipe.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// Cells handed through the pipe reach the target on its thread in the order they came, and
// the target's failure comes back to the reader.

namespace {
// Writes down every cell it is given, as text.
class TRecordingSink final : public TCellSink {
 public:
  std::vector<std::string> cells;
  size_t failAt = size_t(-1);  // the cell whose arrival throws

  void Row(qint64 rowId) override { Add("row " + std::to_string(rowId)); }
  void Value(const QVariant& value) override { Add("value " + value.toString().toStdString()); }
  void Utf8(const char* utf8, qsizetype size) override { Add("text " + std::string(utf8, size_t(size))); }
  void Integer(qint64 value) override { Add("integer " + std::to_string(value)); }
  void DateTime(qint64 msecsUtc) override { Add("date " + std::to_string(msecsUtc)); }

 private:
  void Add(std::string cell) {
    if (cells.size() == failAt) throw std::runtime_error("the target failed");
    cells.push_back(std::move(cell));
  }
};

// Gives `sink` rows of every kind of cell, enough for many batches, some text empty and long.
void ReadRows(TCellSink& sink, int rows) {
  std::mt19937 random(4);
  for (int r = 0; r < rows; ++r) {
    sink.Row(r + 1);
    sink.Integer(qint64(random()) - 1000000000);
    const std::string text(random() % 3 == 0 ? 0 : random() % 300, char('a' + r % 26));
    sink.Utf8(text.data(), qsizetype(text.size()));
    sink.DateTime(qint64(random()) * 1000);
    sink.Value(r % 7 == 0 ? QVariant() : QVariant(double(r) / 4));
  }
}

TEST(CellPipeTest, TheTargetGetsEveryCellInTheOrderRead) {
  TRecordingSink direct, piped;
  ReadRows(direct, 50000);
  {
    TCellPipe pipe(piped);
    ReadRows(pipe, 50000);
    pipe.Finish();
  }
  ASSERT_EQ(piped.cells.size(), direct.cells.size());
  EXPECT_EQ(piped.cells, direct.cells);
}

TEST(CellPipeTest, TheTargetsFailureIsRethrownByFinish) {
  TRecordingSink piped;
  piped.failAt = 100000;
  TCellPipe pipe(piped);
  ReadRows(pipe, 50000);
  EXPECT_THROW(pipe.Finish(), std::runtime_error);
  EXPECT_EQ(piped.cells.size(), 100000u);
}

TEST(CellPipeTest, APipeLeftUnfinishedGivesTheCellsHandedOverAndLetsItsThreadGo) {
  TRecordingSink direct, piped;
  ReadRows(direct, 20000);
  {
    TCellPipe pipe(piped);
    ReadRows(pipe, 20000);
  }
  ASSERT_GT(piped.cells.size(), 0u);
  ASSERT_LT(piped.cells.size(), direct.cells.size());
  EXPECT_TRUE(std::equal(piped.cells.begin(), piped.cells.end(), direct.cells.begin()));
}
}  // namespace
