#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>
#include <memory>

#include <gtest/gtest.h>

#include "TestDatabase.h"

// One card of the test card index as a reader of an export should find it: its ten shown
// values in column order (Null where the card has no value), dates as QDate or QDateTime.
struct TExpectedCard {
  QVariantList values;
};

// The column captions of an export, in order.
const QStringList& ExportCaptions();

// Fills the empty card index of `db` with four cards chosen for what an export must keep
// apart: text with commas, quotes and line breaks, Null beside empty text, a date with a time
// of day, a status key that names no status, validity dates around `today`; one card with
// amendments and copies (one copy of a department that no longer exists).
void FillCardIndex(const TestDatabase& db, const QDate& today);
// The expected values of the card designated `designation`, as FillCardIndex made it.
const TExpectedCard& ExpectedCard(const QString& designation);
// The designations of the four cards.
QStringList FilledDesignations();
// Adds `count` plain cards "ГОСТ 90000-NNNNN" in one statement, for long lists.
void AddPlainCards(const TestDatabase& db, int count);

// A fresh folder for the files a test writes.
class TOutputFolder {
 public:
  // The path of the file `name` in the folder.
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // The files in the folder, hidden ones included.
  QStringList Files() const;

 private:
  QTemporaryDir dir_;
};

// The filled card index, an output folder and the day of the test.
class CardIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { FillCardIndex(*db, today); }
  QString OutPath(const QString& name) const { return out.Path(name); }
  QStringList OutFiles() const { return out.Files(); }

  std::unique_ptr<TestDatabase> db = std::make_unique<TestDatabase>();
  TOutputFolder out;
  const QDate today = QDate::currentDate();
};

// The designation of the card with amendments and copies.
inline const QString kCardWithLists = QStringLiteral("ГОСТ 12.1.004-91");
// Its title, long enough to wrap on a page.
extern const QString kLongTitle;
