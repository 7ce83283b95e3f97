// The binary COPY of a PostgreSQL server read as it arrives, in pieces cut anywhere, and
// the binary forms of the values the store reads.
#include "Exceptions.h"
#include "PgCopyReader.h"
#include "PgValues.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {
// The copy carries only lengths and bytes, no types, so the reader has to be told each field's
// type by these numbers.
constexpr Oid kInt4 = 23, kText = 25, kTimestamp = 1114, kDate = 1082, kInt8 = 20, kFloat8 = 701, kBool = 16;

// Takes the lowest `bytes` bytes of the value, highest first: 7 in four bytes is 00 00 00 07, and
// -2 is FF FF FF FE.
QByteArray BigEndian(quint64 value, int bytes) {
  QByteArray out;
  for (int i = bytes - 1; i >= 0; --i) out += char((value >> (8 * i)) & 0xFF);
  return out;
}

// The length word counts the data only, not its own four bytes.
QByteArray Field(const QByteArray& data) { return BigEndian(quint32(data.size()), 4) + data; }
// A length of -1 marks NULL, and no data follows it; an empty text would have length 0.
QByteArray NullField() { return BigEndian(0xFFFFFFFFu, 4); }

// Two rows of (int4, text, timestamp) as the server writes them, with a header extension.
QByteArray TwoRows() {
  // The size is given because the signature ends in a zero byte, which a constructor looking for
  // the end of the string would leave out.
  QByteArray copy("PGCOPY\n\377\r\n\0", 11);
  // Four bytes of flags, then the extension's length and its three bytes, which a reader must skip
  // by that length.
  copy += BigEndian(0, 4) + BigEndian(3, 4) + QByteArray("ext");
  copy += BigEndian(3, 2) + Field(BigEndian(7, 4)) + Field(QStringLiteral("ГОСТ Р 7.0.5").toUtf8()) +
          Field(BigEndian(quint64(86400000000LL), 8));  // 2000-01-02
  copy += BigEndian(3, 2) + Field(BigEndian(quint32(-2), 4)) + NullField() + NullField();
  // The trailer stands where a row's field count would be and holds -1.
  return copy + BigEndian(0xFFFF, 2);
}

// Each row's cells as the sink is handed them, the row's identity first.
class RowsHanded final : public TCellSink {
 public:
  // Starts a new row; the other calls append to the last one, so Row has to come before any cell.
  void Row(qint64 rowId) override { rows << QVector<QVariant>{rowId}; }
  void Value(const QVariant& value) override { rows.last() << value; }
  // The suffixes here and in Integer show by which call a cell came, so the tests can tell a value
  // handed on directly from one made into a QVariant.
  void Utf8(const char* utf8, qsizetype size) override { rows.last() << QString::fromUtf8(utf8, size) + "|utf8"; }
  void Integer(qint64 value) override { rows.last() << QString::number(value) + "|integer"; }
  QVector<QVector<QVariant>> rows;
};

// The cells of the rows of `copy` handed on in pieces of `piece` bytes, the first field the key.
QVector<QVector<QVariant>> ReadInPieces(const QByteArray& copy, int piece, const QVector<Oid>& types, bool keyFirst) {
  RowsHanded handed;
  TPgCopyReader reader(types, handed, keyFirst);
  // The last piece may be shorter than the others, so its size is cut to what is left.
  for (qsizetype at = 0; at < copy.size(); at += piece) reader.Take(copy.constData() + at, int(std::min<qsizetype>(piece, copy.size() - at)));
  reader.Finish();
  return handed.rows;
}

TEST(PgCopyReaderTest, ReadsTheSameRowsHoweverTheDataIsCut) {
  const QByteArray copy = TwoRows();
  // Pieces of one byte split every length and value. The whole copy is 85 bytes, so 64 leaves just
  // the last byte of the first row's timestamp for the second piece.
  for (int piece : {1, 2, 3, 7, 19, 64, int(copy.size())}) {
    SCOPED_TRACE(piece);
    const auto rows = ReadInPieces(copy, piece, {kInt4, kText, kTimestamp}, true);
    ASSERT_EQ(rows.size(), 2);
    ASSERT_EQ(rows[0].size(), 3);
    EXPECT_EQ(rows[0][0].toLongLong(), 7);
    EXPECT_EQ(rows[0][1].toString(), "ГОСТ Р 7.0.5|utf8") << "a text is handed on as it lies";
    EXPECT_EQ(rows[0][2].toDateTime(), QDateTime(QDate(2000, 1, 2), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(rows[1][0].toLongLong(), -2);
    EXPECT_FALSE(rows[1][1].isValid());
    EXPECT_FALSE(rows[1][2].isValid());
  }
}

TEST(PgCopyReaderTest, WithoutAKeyRowsAreNumberedAndEveryFieldIsAValue) {
  const auto rows = ReadInPieces(TwoRows(), 5, {kInt4, kText, kTimestamp}, false);
  ASSERT_EQ(rows.size(), 2);
  // The row number comes first and the three fields follow; with a key there were three cells, as
  // the first field served as the row's identity.
  ASSERT_EQ(rows[0].size(), 4);
  EXPECT_EQ(rows[0][0].toLongLong(), 1);
  EXPECT_EQ(rows[0][1].toString(), "7|integer") << "an integer is handed on as it lies";
  EXPECT_EQ(rows[1][0].toLongLong(), 2);
  EXPECT_EQ(rows[1][1].toString(), "-2|integer");
  EXPECT_FALSE(rows[1][2].isValid());
}

TEST(PgCopyReaderTest, RefusesWhatIsNoWholeCopyOfTheseFields) {
  const QByteArray copy = TwoRows();
  // Take and Finish are both inside, as a fault may show in either: a missing trailer can be known
  // only once the data has ended.
  const auto read = [](const QByteArray& data, QVector<Oid> types) {
    RowsHanded handed;
    TPgCopyReader reader(std::move(types), handed, true);
    reader.Take(data.constData(), int(data.size()));
    reader.Finish();
  };
  EXPECT_THROW(read(QByteArray("PGCOPX\n\377\r\n\0", 11) + copy.mid(11), {kInt4, kText, kTimestamp}), EDatabaseError);
  EXPECT_THROW(read(copy, {kInt4, kText}), EDatabaseError);
  EXPECT_THROW(read(copy.left(copy.size() - 2), {kInt4, kText, kTimestamp}), EDatabaseError);  // no trailer
  // Data after the trailer is refused as well.
  EXPECT_THROW(read(copy + "x", {kInt4, kText, kTimestamp}), EDatabaseError);
}

TEST(PgValuesTest, BinaryFormsBecomeTheDataLayersValues) {
  const auto value = [](Oid type, const QByteArray& bytes) { return PgBinaryValue(type, bytes.constData(), int(bytes.size())); };
  const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
  // A microsecond before 2000 is still in 1999: timestamps round down to the millisecond.
  EXPECT_EQ(value(kTimestamp, BigEndian(quint64(-1LL), 8)).toDateTime(), epoch.addMSecs(-1));
  // 1999 microseconds are 1 ms, not 2. Rounding down also makes -1 microsecond -1 ms, where
  // cutting off the fraction would give 0.
  EXPECT_EQ(value(kTimestamp, BigEndian(quint64(1999), 8)).toDateTime(), epoch.addMSecs(1));
  // The largest value is the server's mark for infinity, not a moment, so it comes back as text.
  EXPECT_EQ(value(kTimestamp, BigEndian(quint64(INT64_MAX), 8)).toString(), "infinity");
  EXPECT_EQ(value(kDate, BigEndian(quint32(-1), 4)).toDateTime(), epoch.addDays(-1));
  // Too large for 32 bits, so a value cut to an int would show.
  EXPECT_EQ(value(kInt8, BigEndian(quint64(-5000000000LL), 8)).toLongLong(), -5000000000LL);
  EXPECT_EQ(value(kFloat8, BigEndian(0x3FF8000000000000ULL, 8)).toDouble(), 1.5);
  EXPECT_EQ(value(kBool, QByteArray(1, '\1')).toBool(), true);
}

TEST(PgValuesTest, ParametersAreTheServersTextForms) {
  EXPECT_TRUE(PgParam(QVariant()).null);
  EXPECT_EQ(PgParam(QVariant(qlonglong(-42))).bytes, "-42");
  EXPECT_EQ(PgParam(QDateTime(QDate(1987, 3, 1), QTime(9, 15, 0, 250), Qt::UTC)).bytes, "1987-03-01 09:15:00.250");
  EXPECT_EQ(PgParam(QStringLiteral("Ёлка")).bytes, QStringLiteral("Ёлка").toUtf8());
  // The size is given to keep the leading zero byte. Bytes go in binary form, where a zero does
  // not end the value.
  const TPgParam blob = PgParam(QByteArray("\0\1", 2));
  EXPECT_TRUE(blob.binary);
  EXPECT_EQ(blob.bytes.size(), 2);
  // Compared as a number, so any spelling that reads back as the same double will do.
  EXPECT_EQ(PgParam(QVariant(0.1)).bytes.toDouble(), 0.1);
}
}  // namespace
