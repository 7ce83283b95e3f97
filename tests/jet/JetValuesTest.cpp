/*
 * Checks the decoders beneath the reader with values written out in the code, so no fixture file
 * is needed. JetDateTime, DecodeJet4Text and TCodePage::Decode return an optional that is empty
 * when the input has no meaning. ReadLongValue instead throws an EDatabaseError that begins with
 * the place it was given. For it, LongValueTest keeps a map of made-up rows that stands for the
 * pages of a file: a test fills the map, builds a reference and calls Read or Failure.
 */
#include "Exceptions.h"
#include "JetFixtures.h"
#include "JetDateTime.h"
#include "JetLongValue.h"
#include "JetText.h"
#include "QtPrinting.h"

#include <QHash>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
TEST(JetDateTimeTest, DayCountsBecomeDatesToTheSecond) {
  const double second = 1.0 / 86400;
  // Whole days count from 30 December 1899 and the fraction is the time of day. For -1.25 the day
  // is -1, the 29th, and 0.25 is 06:00. Fractions of a second are rounded: 28.4 gives 28 and 28.6
  // gives 29.
  const struct {
    double days;
    QDateTime expected;
  } cases[] = {
      {0, Utc(1899, 12, 30)},
      {1.5, Utc(1899, 12, 31, 12)},
      {-1.25, Utc(1899, 12, 29, 6)},  // the fraction is the time of day on both sides of day 0
      {-0.5, Utc(1899, 12, 30, 12)},
      {40122 + (23 * 3600 + 41 * 60 + 28) * second, Utc(2009, 11, 5, 23, 41, 28)},
      {40122 + 28.4 * second, Utc(2009, 11, 5, 0, 0, 28)},
      {40122 + 28.6 * second, Utc(2009, 11, 5, 0, 0, 29)},
      {40122.9999999, Utc(2009, 11, 6)},  // rounds up to the next midnight
      {-2.9999999, Utc(1899, 12, 27)},    // and before day 0 away from it
      {-657434, Utc(100, 1, 1)},
      {-53689, Utc(1752, 12, 31)},
      {2958465 + 86399 * second, Utc(9999, 12, 31, 23, 59, 59)},
  };
  // An empty optional is unequal to any date, so a refused value fails here too.
  for (const auto& c : cases) EXPECT_EQ(JetDateTime(c.days), c.expected) << c.days;
}

TEST(JetDateTimeTest, ValuesThatNameNoDateGiveNothing) {
  // NaN is false in every ordered comparison, so a test for "too small or too large" alone would
  // let it through.
  for (double days : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e300, 1e8})
    EXPECT_FALSE(JetDateTime(days).has_value()) << days;
}

TEST(Jet4TextTest, PlainAndCompressedFormsDecode) {
  // Plain text is two bytes per character, low byte first; a leading FF FE marks the compressed
  // form. There a zero byte switches between one-byte and two-byte runs, so a zero straight after
  // the mark starts with two-byte characters. The literals are split after \xFE where a hex digit
  // follows, which would otherwise join the escape.
  const struct {
    QByteArray bytes;
    QString text;
  } cases[] = {
      {QByteArray(), QString()},
      {QByteArray("a\0b\0", 4), QStringLiteral("ab")},
      {QByteArray("\xFF\xFE", 2), QString()},
      {QByteArray("\xFF\xFEGOST", 6), QStringLiteral("GOST")},
      // one-byte run, zero, two-byte run (М и), zero, one-byte run
      {QByteArray("\xFF\xFE" "A\0\x1C\x04\x38\x04\0z", 10), QString::fromUtf8("AМиz")},
      {QByteArray("\xFF\xFE\0\x1C\x04", 5), QString::fromUtf8("М")},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeJet4Text(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(Jet4TextTest, BytesEndingInsideACharacterGiveNothing) {
  // The first input has an odd length; the second switches to two-byte characters and then holds
  // only half of one.
  EXPECT_FALSE(DecodeJet4Text(QByteArray("a\0b", 3)).has_value());
  EXPECT_FALSE(DecodeJet4Text(QByteArray("\xFF\xFE" "a\0\x1C", 5)).has_value());
}

TEST(CodePageTest, DecodesItsBytesAndRefusesOthers) {
  const TCodePage cp1251(QStringLiteral("CP1251"));
  EXPECT_EQ(cp1251.Decode(QByteArray("\xC3\xCE\xD1\xD2 2.105-95")), QString::fromUtf8("ГОСТ 2.105-95"));
  // Empty input is a success with an empty text, unlike the refusal below.
  EXPECT_EQ(cp1251.Decode(QByteArray()), QString());
  // One bad byte refuses the whole text, even though "ab" decodes.
  EXPECT_FALSE(cp1251.Decode(QByteArray("ab\x98")).has_value());
  EXPECT_EQ(TCodePage(QStringLiteral("866")).Decode(QByteArray("\x8C\xA8\xE0")), QString::fromUtf8("Мир"));
  EXPECT_THROW(TCodePage(QStringLiteral("no such page")), Exception);
}

// Long-value pages made by the test: rows by page and row index.
class LongValueTest : public ::testing::Test {
 protected:
  // Low byte first: 0x1203 becomes 03 12 00 00.
  static QByteArray Long(uint32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(v >> (8 * i));
    return b;
  }
  // Twelve bytes: the length with its flags, the place of the first row, and four zero bytes.
  static QByteArray Reference(uint32_t head, uint32_t pageRow) { return Long(head) + Long(pageRow) + Long(0); }
  QByteArray Read(const QByteArray& field) const {
    // The map is asked with contains() first because a const QHash returns an empty array for an
    // unknown key, which would look like a row without bytes.
    return ReadLongValue(
        field, [this](uint32_t pageRow) { return rows.contains(pageRow) ? std::optional(rows[pageRow]) : std::nullopt; },
        QStringLiteral("table 'GOST', row 3, column 'Opisanie_GOST'"));
  }
  QString Failure(const QByteArray& field) const {
    try {
      Read(field);
    } catch (const EDatabaseError& e) {
      return e.Message();
    }
    return QStringLiteral("(read)");
  }
  // The key holds the page above the low byte and the row in it: 0x2102 is page 0x21, row 2.
  QHash<uint32_t, QByteArray> rows;
};

TEST_F(LongValueTest, InRowOnOnePageAndInAChain) {
  // The top bit of the head means that the data follows the reference, and the next bit that it
  // fills one row elsewhere. With neither, it is a chain. The remaining bits give the length.
  EXPECT_EQ(Read(Reference(0x80000005, 0) + "hello"), QByteArray("hello"));
  rows[0x1203] = "one page, and some slack";
  EXPECT_EQ(Read(Reference(0x40000008, 0x1203)), QByteArray("one page"));
  // Each row of a chain starts with the key of the next, and 0 ends it. The pieces are 6, 7 and 4
  // bytes, which make up the 17 in the head.
  rows[0x2001] = Long(0x2102) + "first ";
  rows[0x2102] = Long(0x2200) + "second ";
  rows[0x2200] = Long(0) + "last";
  EXPECT_EQ(Read(Reference(17, 0x2001)), QByteArray("first second last"));
}

TEST_F(LongValueTest, DamageIsNamed) {
  // The two rows point at each other and give 11 bytes a round, so a length of 1000 is not reached
  // before the first row comes up again.
  rows[0x3001] = Long(0x3002) + "loop ";
  rows[0x3002] = Long(0x3001) + "again ";
  rows[0x4001] = Long(0) + "short";
  const struct {
    QByteArray field;
    const char* says;
  } cases[] = {
      {QByteArray("\x05\0\0\x80", 4), "its reference is 4 bytes long"},
      {Reference(0x80000009, 0) + "hello", "5 of its 9 bytes are there"},
      {Reference(0x40000004, 0x9999), "page 153 holds no row 153"},
      {Reference(1000, 0x3001), "runs in a circle"},
      {Reference(9, 0x4001), "5 of its 9 bytes are there"},
  };
  for (const auto& c : cases) {
    const QString message = Failure(c.field);
    EXPECT_TRUE(message.startsWith(QStringLiteral("table 'GOST', row 3, column 'Opisanie_GOST' cannot be read")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.says))) << message.toStdString();
  }
}
}  // namespace
