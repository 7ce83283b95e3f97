#include "Exceptions.h"
#include "JetFixtures.h"
#include "JetReader.h"
#include "QtPrinting.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// The rows of `table`, ordered by the text of column `by`.
QVector<TJetRow> RowsBy(const TJetReader& reader, const QString& table, int by) {
  QVector<TJetRow> rows = reader.Rows(table);
  // The order is that of the text, so "row10" would come before "row2"; number keys of more than
  // one digit need a sort of their own.
  std::sort(rows.begin(), rows.end(), [by](const TJetRow& a, const TJetRow& b) {
    return a[by].toString() < b[by].toString();
  });
  return rows;
}

// The message of the EDatabaseError that opening `path` and reading all its tables raises.
QString ReadingFails(const QString& path, const QString& codePage = QStringLiteral("CP1251")) {
  // Each table is read as well as the file opened, because damage in a data page may show only
  // when its rows are fetched. An exception that is not an EDatabaseError passes through and fails
  // the calling test.
  try {
    TJetReader reader(path, codePage);
    for (const QString& table : reader.TableNames()) reader.Rows(table);
  } catch (const EDatabaseError& e) {
    return e.Message();
  }
  // Callers look for parts of a real message, and this text holds none of them, so a read that
  // wrongly succeeds fails their checks and says why.
  return QStringLiteral("(read without an error)");
}

struct TypesFile {
  const char* file;
  bool jet4;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TypesFile; without it a failing case would be shown as raw bytes.
void PrintTo(const TypesFile& f, std::ostream* os) { *os << f.file; }

class JetTypesTest : public ::testing::TestWithParam<TypesFile> {};

TEST_P(JetTypesTest, EveryKindOfColumnReadsAsStored) {
  REQUIRE_JET_FIXTURES();
  const TJetReader reader(JetFixture(QString::fromLatin1(GetParam().file)));
  EXPECT_EQ(reader.IsJet4(), GetParam().jet4);
  QStringList tables = reader.TableNames();
  tables.sort();
  EXPECT_EQ(tables, (QStringList{"Table1", "Table2", "Table3", "Table4"}));

  const QVector<TJetColumn> columns = reader.Columns(QStringLiteral("Table1"));
  const struct {
    const char* name;
    TJetKind kind;
    int width;
  } expected[] = {{"A", TJetKind::Text, 50},       {"B", TJetKind::Text, 100},       {"C", TJetKind::Byte, 0},
                  {"D", TJetKind::Integer, 0},     {"E", TJetKind::LongInteger, 0},  {"F", TJetKind::Double, 0},
                  {"G", TJetKind::DateTime, 0},    {"H", TJetKind::Currency, 0},     {"I", TJetKind::Boolean, 0}};
  ASSERT_EQ(columns.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(columns[i].name, QString::fromLatin1(expected[i].name));
    EXPECT_EQ(JetKindName(columns[i].kind), JetKindName(expected[i].kind)) << expected[i].name;
    EXPECT_EQ(columns[i].width, expected[i].width) << expected[i].name;
  }

  const QVector<TJetRow> rows = RowsBy(reader, QStringLiteral("Table1"), 0);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0], (TJetRow{"a", "b", 0, 0, 0, 0.0, Utc(1981, 12, 12), 0.0, false}));
  EXPECT_EQ(rows[1], (TJetRow{"abcdefg", "hijklmnop", 2, 222, 333333333, 444.555, Utc(1974, 9, 21), 3.5, true}));
  EXPECT_TRUE(reader.Rows(QStringLiteral("Table2")).isEmpty());
}

// Both files must give the same columns and rows; only the IsJet4 answer differs between the two
// runs.
INSTANTIATE_TEST_SUITE_P(Jet3AndJet4, JetTypesTest,
                         ::testing::Values(TypesFile{"jet3-types.mdb", false}, TypesFile{"jet4-types.mdb", true}));

TEST(JetReaderTest, CompressedUnicodeDecodesEveryAlphabet) {
  REQUIRE_JET_FIXTURES();
  const TJetReader reader(JetFixture(QStringLiteral("jet4-unicode.mdb")));
  QString allLatin1;
  for (char16_t c = 1; c <= 0xFF; ++c) allLatin1.append(QChar(c));
  const QStringList expected = {
      QStringLiteral("only ascii chars"),
      QString::fromUtf8("ääkkösiä"),
      QString::fromUtf8("Мир"),
      QString::fromUtf8("ϰαὶ τ\u1F79τ' ἐγὼ Κ\u1F7Bϰλωπα"),
      QString::fromUtf8("漢字仮名交じり文"),
      QStringLiteral("3L9") + QChar(0x1D) + QStringLiteral("52") + QChar(0x02) + QString::fromUtf8("_AB(¥") +
          QChar(0x05) + QStringLiteral("!!V"),
      QString::fromUtf8("ümlaut"),
      allLatin1,
  };
  QVector<TJetRow> rows = reader.Rows(QStringLiteral("Table"));
  std::sort(rows.begin(), rows.end(), [](const TJetRow& a, const TJetRow& b) { return a[0].toInt() < b[0].toInt(); });
  ASSERT_EQ(rows.size(), expected.size());
  for (qsizetype i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0], QVariant(int(i + 1)));
    EXPECT_EQ(rows[i][1].toString(), expected[i]) << "ID " << i + 1;
  }
  // The file keeps ό and ύ with the oxia (U+1F79, U+1F7B); their composed forms (U+03CC,
  // U+03CD) are the same letters, and the reader hands on what is stored.
  EXPECT_EQ(rows[3][1].toString().normalized(QString::NormalizationForm_C),
            QString::fromUtf8("ϰαὶ τότ' ἐγὼ Κύϰλωπα"));
}

TEST(JetReaderTest, NullIsKeptApartFromText) {
  REQUIRE_JET_FIXTURES();
  const TJetReader reader(JetFixture(QStringLiteral("jet4-nulls.mdb")));
  const QVector<TJetRow> rows = RowsBy(reader, QStringLiteral("TableIgnoreNulls1"), 0);
  const QVariant null;
  const QVector<QVariant> expected = {"stuff", null, "more", null, "some", null, "lots of stuff", "another row", null,
                                      "still more rows"};
  ASSERT_EQ(rows.size(), expected.size());
  for (qsizetype i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0].toString(), QStringLiteral("row%1").arg(i));
    EXPECT_EQ(rows[i][1].isValid(), expected[i].isValid()) << "row" << i;
    EXPECT_EQ(rows[i][1], expected[i]) << "row" << i;
  }
}

TEST(JetReaderTest, DatesKeepTheirTimeToTheSecondAndASpaceStaysASpace) {
  REQUIRE_JET_FIXTURES();
  const TJetReader reader(JetFixture(QStringLiteral("jet4-datetime.mdb")));
  const QVector<TJetColumn> columns = reader.Columns(QStringLiteral("users"));
  const auto at = [&](const char* name) {
    return std::find_if(columns.begin(), columns.end(), [&](const TJetColumn& c) { return c.name == name; }) -
           columns.begin();
  };
  const qsizetype id = at("i_user_id"), password = at("c_user_pwd"), stamp = at("d_stamp_");
  ASSERT_LT(stamp, columns.size());
  EXPECT_EQ(columns[password].width, 32);
  QVector<TJetRow> rows = reader.Rows(QStringLiteral("users"));
  std::sort(rows.begin(), rows.end(), [&](const TJetRow& a, const TJetRow& b) { return a[id].toInt() < b[id].toInt(); });
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0][password], QVariant(QStringLiteral(" ")));
  EXPECT_EQ(rows[0][stamp], QVariant(Utc(2009, 11, 5, 23, 41, 28)));
  EXPECT_EQ(rows[1][password], QVariant(QStringLiteral("X03MO1qnZdYdgyfeuILPmQ==")));
  EXPECT_EQ(rows[1][stamp], QVariant(Utc(2009, 10, 22, 3, 57, 13)));
}

TEST(JetReaderTest, Jet3TextsReadInTheCodePageGiven) {
  REQUIRE_JET_FIXTURES();
  QByteArray bytes = JetFixtureBytes(QStringLiteral("jet3-types.mdb"));
  const qsizetype at = bytes.indexOf("abcdefghijklmnop");
  ASSERT_GE(at, 0);
  bytes.replace(at, 7, QByteArray("\xCC\xE8\xF0\xE0\xE1\xE2\xE3"));  // "Мирабвг" in CP1251
  const TScratchFile file(QStringLiteral("cyrillic.mdb"), bytes);
  const struct {
    const char* codePage;
    const char* text;
  } cases[] = {{"CP1251", "Мирабвг"}, {"1251", "Мирабвг"}, {"CP1252", "Ìèðàáâã"}};
  for (const auto& c : cases) {
    const TJetReader reader(file.Path(), QString::fromLatin1(c.codePage));
    const QVector<TJetRow> rows = RowsBy(reader, QStringLiteral("Table1"), 1);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1][0].toString(), QString::fromUtf8(c.text)) << c.codePage;
  }
}

TEST(JetReaderTest, AByteThatIsNoCharacterOfTheCodePageIsNamed) {
  REQUIRE_JET_FIXTURES();
  QByteArray bytes = JetFixtureBytes(QStringLiteral("jet3-types.mdb"));
  bytes.replace(bytes.indexOf("abcdefg"), 1, QByteArray("\x98"));  // no character in CP1251
  const TScratchFile file(QStringLiteral("odd.mdb"), bytes);
  const QString message = ReadingFails(file.Path());
  EXPECT_TRUE(message.contains(QStringLiteral("table 'Table1', row"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("column 'A'"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("--codepage"))) << message.toStdString();
}

TEST(JetReaderTest, UnknownCodePageIsRefused) {
  REQUIRE_JET_FIXTURES();
  try {
    TJetReader reader(JetFixture(QStringLiteral("jet3-types.mdb")), QStringLiteral("CP-NONE"));
    ADD_FAILURE() << "opened";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("the code page 'CP-NONE' is not known to this system"));
  }
}

TEST(JetReaderTest, MissingTableIsNamed) {
  REQUIRE_JET_FIXTURES();
  const QString path = JetFixture(QStringLiteral("jet4-nulls.mdb"));
  const TJetReader reader(path);
  try {
    reader.Columns(QStringLiteral("GOST"));
    ADD_FAILURE() << "found";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'%1' holds no table 'GOST'").arg(path));
  }
}

// A file cut short inside its first page, between pages, or at a page boundary before
// pages its tables use. (A cut that takes only trailing pages no table uses loses nothing
// that is read, and the reader cannot tell it.)
struct Cut {
  const char* file;
  qsizetype keep;  // bytes
};
void PrintTo(const Cut& c, std::ostream* os) { *os << c.file << " cut to " << c.keep << " bytes"; }

class JetTruncatedTest : public ::testing::TestWithParam<Cut> {};

TEST_P(JetTruncatedTest, IsReportedAsCutShort) {
  REQUIRE_JET_FIXTURES();
  const auto [name, keep] = GetParam();
  const QByteArray whole = JetFixtureBytes(QString::fromLatin1(name));
  ASSERT_LT(keep, whole.size());
  const TScratchFile file(QStringLiteral("cut.mdb"), whole.left(keep));
  const QString message = ReadingFails(file.Path());
  EXPECT_TRUE(message.startsWith(QStringLiteral("'%1' ").arg(file.Path()))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("cut short"))) << message.toStdString();
}

// Jet 4 pages are 4096 bytes and Jet 3 pages 2048. So 8192 keeps exactly two Jet 4 pages, while
// 100000 keeps 24 pages and 1696 bytes of the next. For Jet 3, 65536 is 32 whole pages and 65537
// leaves one stray byte.
INSTANTIATE_TEST_SUITE_P(Cuts, JetTruncatedTest,
                         ::testing::Values(Cut{"jet4-nulls.mdb", 100},
                                           Cut{"jet4-nulls.mdb", 4096},
                                           Cut{"jet4-nulls.mdb", 8192},
                                           Cut{"jet4-nulls.mdb", 100000},
                                           Cut{"jet4-nulls.mdb", 131072},
                                           Cut{"jet4-nulls.mdb", 204800},
                                           Cut{"jet4-unicode.mdb", 147456},
                                           Cut{"jet3-types.mdb", 65536},
                                           Cut{"jet3-types.mdb", 65537}));

TEST(JetReaderTest, FilesThatAreNoJetDatabaseAreNamedSo) {
  QByteArray garbage(64 * 1024, '\0');
  quint32 x = 12345;
  // A fixed seed gives the same bytes in each run. The unsigned product wraps modulo 2^32, and the
  // top eight bits become the byte.
  for (char& c : garbage) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  const struct {
    const char* name;
    QByteArray bytes;
    const char* says;
  } cases[] = {
      {"garbage", garbage, "is not a Jet database"},
      {"empty", QByteArray(), "is not a Jet database"},
      {"text", QByteArray("ID_GOST;Name_GOST\n1;ГОСТ 2.105-95\n"), "is not a Jet database"},
      {"sqlite", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'), "is not a Jet database"},
      {"ace", QByteArray("\x00\x01\x00\x00Standard ACE DB\x00", 20) + QByteArray(8192, '\0'), "Access 2007 or later"},
      {"container", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(8192, '\0'), "Office container"},
  };
  for (const auto& c : cases) {
    const TScratchFile file(QString::fromLatin1(c.name), c.bytes);
    const QString message = ReadingFails(file.Path());
    EXPECT_TRUE(message.startsWith(QStringLiteral("'%1' ").arg(file.Path()))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.says))) << c.name << ": " << message.toStdString();
  }
  // A path that cannot be opened gets a message of another form, one that does not start with the
  // quoted path.
  EXPECT_TRUE(ReadingFails(QStringLiteral("/nonexistent/Baza.mdb")).startsWith(QStringLiteral("Cannot read")));
}

// The header past 0x18 is a fixed RC4 stream over the clear bytes, so flipping bits of
// the stored byte flips the same bits of the clear one.
void Flip(QByteArray& bytes, int offset, char bits) { bytes[offset] = static_cast<char>(bytes[offset] ^ bits); }

TEST(JetReaderTest, EncodedAndPasswordProtectedFilesAreRefused) {
  REQUIRE_JET_FIXTURES();
  const struct {
    const char* file;
    int offset;
    char bits;
    const char* says;
  } cases[] = {
      {"jet3-types.mdb", 0x3E, 0x01, "is encoded (encrypted)"},
      {"jet4-types.mdb", 0x40, 0x10, "is encoded (encrypted)"},
      {"jet3-types.mdb", 0x42, 'p', "is protected by a database password"},
      {"jet3-types.mdb", 0x43, 'w', "is protected by a database password"},
      {"jet4-types.mdb", 0x42, 'p', "is protected by a database password"},
      {"jet4-types.mdb", 0x44, 'w', "is protected by a database password"},
      {"jet4-unicode.mdb", 0x66, 'x', "is protected by a database password"},
  };
  for (const auto& c : cases) {
    QByteArray bytes = JetFixtureBytes(QString::fromLatin1(c.file));
    Flip(bytes, c.offset, c.bits);
    const TScratchFile file(QStringLiteral("locked.mdb"), bytes);
    const QString message = ReadingFails(file.Path());
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.says))) << c.file << " " << c.offset << ": " << message.toStdString();
  }
}
}  // namespace

namespace {
TEST(JetReaderTest, AStopRequestedEndsTheReadingWithEAbort) {
  REQUIRE_JET_FIXTURES();
  std::stop_source stop;
  const TJetReader reader(JetFixture(QStringLiteral("jet4-nulls.mdb")), QStringLiteral("CP1251"), stop.get_token());
  EXPECT_EQ(reader.Rows(QStringLiteral("TableIgnoreNulls1")).size(), 10);
  stop.request_stop();
  EXPECT_THROW(reader.Rows(QStringLiteral("TableIgnoreNulls1")), EAbort);
}
}  // namespace
