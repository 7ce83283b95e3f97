/*
 * Checks reading and writing date text in two forms: the one a person types and sees, and the one
 * kept in the store. The century rule is tested alone with a fixed current year, then through
 * ParseDateTime and FormatDateTime with today's year. The stored form is written by StoreDateTime
 * and read back by ReadStoreDateTime, while ReadStoreMSecs is measured against QDate, QTime and
 * QDateTime. The tests share no state and can run in any order.
 */
#include "DateText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

// Dates typed with a two-digit year take the century that puts them within 50 years of
// now, as desktop date fields do; they are always shown with four digits.

TEST(DateTextTest, TwoDigitYearsLieWithinFiftyYearsOfNow) {
  // The window is uneven: it runs from 50 years back to 49 years ahead. In 2026, 75 becomes 2075
  // (49 ahead), but 76 would be exactly 50 ahead and so becomes 1976. In 2080, 30 stays 2030,
  // exactly 50 back.
  const struct {
    int yy;
    int currentYear;
    int year;
  } cases[] = {{30, 2026, 2030}, {75, 2026, 2075}, {76, 2026, 1976}, {99, 2026, 1999}, {0, 2026, 2000},
               {26, 2026, 2026}, {49, 2000, 2049}, {50, 2000, 1950}, {0, 1999, 2000},  {48, 1999, 2048},
               {49, 1999, 1949}, {10, 2080, 2110}, {29, 2080, 2129}, {30, 2080, 2030}};
  for (const auto& c : cases) EXPECT_EQ(ExpandTwoDigitYear(c.yy, c.currentYear), c.year) << c.yy << " in " << c.currentYear;
}

TEST(DateTextTest, ATwoDigitYearIsReadAndShownWithFourDigits) {
  // The expected year is worked out from today's year, so the cases hold in whatever year the test
  // runs.
  const int currentYear = QDate::currentDate().year();
  const struct {
    const char* typed;
    int day, month, yy;
    const char* time;
  } cases[] = {{"1.2.30", 1, 2, 30, nullptr}, {"01.02.99", 1, 2, 99, nullptr}, {"31.12.00 9:05", 31, 12, 0, "9:05:00"}};
  for (const auto& c : cases) {
    const auto read = ParseDateTime(QString::fromUtf8(c.typed));
    ASSERT_TRUE(read) << c.typed;
    const QDate expected(ExpandTwoDigitYear(c.yy, currentYear), c.month, c.day);
    EXPECT_EQ(read->date(), expected) << c.typed;
    const QString shown = FormatDateTime(*read);
    EXPECT_TRUE(shown.startsWith(expected.toString(QStringLiteral("dd.MM.yyyy")))) << shown.toStdString();
    if (c.time) {
      EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.time))) << shown.toStdString();
    }
  }
  // The 29th exists whichever century is chosen, since 1924, 2024 and 2124 are all leap years.
  EXPECT_TRUE(ParseDate(QStringLiteral("29.02.24")));
  // Years of one, three and five digits are refused; the last text has the right shape but names a
  // day February lacks.
  for (const char* refused : {"1.2.3", "1.2.203", "1.2.20300", "30.02.30"})
    EXPECT_FALSE(ParseDateTime(QString::fromUtf8(refused))) << refused;
}

TEST(DateTextTest, StoredFormKeepsMilliseconds) {
  const QDateTime plain(QDate(2024, 5, 1), QTime(10, 11, 12), Qt::UTC);
  EXPECT_EQ(StoreDateTime(plain), QStringLiteral("2024-05-01 10:11:12"));
  // The fraction appears only when it is not zero, and is padded to three digits: 45 ms is written
  // .045, since .45 would mean 450 ms.
  EXPECT_EQ(StoreDateTime(plain.addMSecs(45)), QStringLiteral("2024-05-01 10:11:12.045"));
  const QByteArray text = StoreDateTime(plain.addMSecs(45)).toUtf8();
  EXPECT_EQ(ReadStoreDateTime(text.constData(), text.size()), plain.addMSecs(45));
}

TEST(DateTextTest, StoredFormOfYearsOfFewerAndMoreDigits) {
  // Years are padded to four digits, longer ones keep all theirs, and a minus sign stands before
  // the padding: -45 gives -0045.
  const struct {
    int year;
    const char* stored;
  } cases[] = {{1, "0001-03-04 05:06:07.089"},   {999, "0999-03-04 05:06:07.089"}, {1000, "1000-03-04 05:06:07.089"},
               {9999, "9999-03-04 05:06:07.089"}, {10000, "10000-03-04 05:06:07.089"}, {-45, "-0045-03-04 05:06:07.089"}};
  for (const auto& c : cases)
    EXPECT_EQ(StoreDateTime(QDateTime(QDate(c.year, 3, 4), QTime(5, 6, 7, 89), Qt::UTC)), QString::fromLatin1(c.stored)) << c.year;
  EXPECT_EQ(StoreDateTime(QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59), Qt::UTC)), QStringLiteral("1899-12-30 23:59:59"));
}

// Milliseconds read straight from the stored form are those of the QDateTime made of the
// same fields, and a date or time QDate or QTime refuses is refused: across the calendar's
// edges and at random.
TEST(DateTextTest, StoredFormReadAsMillisecondsIsTheDateTimesOwn) {
  // Centuries are leap years only when divisible by 400, so 29 February passes in 1600 and 2000
  // and is refused in 1900 and 2100. QDate has no year 0, so that text must be refused too.
  std::vector<QByteArray> texts = {"1970-01-01 00:00:00.000", "1969-12-31 23:59:59.999", "0001-01-01 00:00:00.000",
                                   "0000-06-01 00:00:00.000", "9999-12-31 23:59:59.999", "1900-02-29 00:00:00.000",
                                   "2000-02-29 00:00:00.000", "2100-02-29 00:00:00.000", "2024-02-29 12:00:00.000",
                                   "2023-02-29 00:00:00.000", "2024-04-31 00:00:00.000", "2024-13-01 00:00:00.000",
                                   "2024-00-10 00:00:00.000", "2024-05-00 00:00:00.000", "2024-05-01 24:00:00.000",
                                   "2024-05-01 23:60:00.000", "2024-05-01 10:11:60.000", "1601-03-01 00:00:00.000",
                                   "1600-02-29 00:00:00.000", "1582-10-10 00:00:00.000", "0004-02-29 00:00:00.000"};
  // A fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(3);
  // Month, day, hour, minute and second are drawn from ranges that reach just outside the valid
  // ones, such as months 0 to 13 and hours 0 to 24, so both accepted and refused texts come up.
  for (int i = 0; i < 20000; ++i) {
    texts.push_back(QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
                        .arg(random() % 10000, 4, 10, QLatin1Char('0'))
                        .arg(random() % 14, 2, 10, QLatin1Char('0'))
                        .arg(random() % 33, 2, 10, QLatin1Char('0'))
                        .arg(random() % 25, 2, 10, QLatin1Char('0'))
                        .arg(random() % 61, 2, 10, QLatin1Char('0'))
                        .arg(random() % 61, 2, 10, QLatin1Char('0'))
                        .arg(random() % 1000, 3, 10, QLatin1Char('0'))
                        .toUtf8());
  }
  for (const QByteArray& text : texts) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    // The fields are taken apart by sscanf, independently of the reader under test. The fraction
    // can be read as a plain number only because it has three digits.
    ASSERT_EQ(std::sscanf(text.constData(), "%d-%d-%d %d:%d:%d.%d", &year, &month, &day, &hour, &minute, &second, &ms), 7);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    const std::optional<qint64> read = ReadStoreMSecs(text.constData(), text.size());
    ASSERT_EQ(read.has_value(), date.isValid() && time.isValid()) << text.constData();
    if (read) {
      ASSERT_EQ(*read, QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch()) << text.constData();
    }
  }
}
