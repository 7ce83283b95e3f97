#include "BoundedRead.h"
#include "JetFixtures.h"
#include "JetReader.h"

#include <gtest/gtest.h>

#include <random>

namespace {
// A damaged file is refused in this time and memory, or read whole when what it lost is
// nothing a table holds.
constexpr int kSeconds = 5;
constexpr long long kMemory = 512LL * 1024 * 1024;

std::string Said(const TBoundedRead& r) { return r.message.toStdString(); }

// The refusal is one line naming the file.
void ExpectOneLineNaming(const TBoundedRead& r, const QString& path) {
  EXPECT_TRUE(r.message.startsWith(QStringLiteral("'%1' ").arg(path))) << Said(r);
  EXPECT_FALSE(r.message.contains(QLatin1Char('\n'))) << Said(r);
}

QVector<QVector<TJetRow>> EveryRow(const QString& path) {
  const TJetReader reader(path);
  QVector<QVector<TJetRow>> tables;
  for (const QString& table : reader.TableNames()) tables.append(reader.Rows(table));
  return tables;
}

// Files on which the import once ran without end or took memory until stopped: each is
// refused in one line naming it, or, where the damage lies only in what the import does not
// read (properties of objects, indexes), read with every row of the file it was spoiled from.
TEST(JetDamagedTest, FilesThatOnceRanWithoutEndAreRefusedWithinBounds) {
  REQUIRE_JET_FIXTURES();
  const struct {
    const char* file;
    const char* spoiledFrom;
  } cases[] = {{"page-zeroed-never-ends-1.mdb", "jet3-types.mdb"},
               {"page-zeroed-never-ends-2.mdb", "jet3-types.mdb"},
               {"bits-flipped-never-ends.mdb", "jet4-datetime.mdb"},
               {"pages-swapped-runs-out-of-memory.mdb", "jet3-types.mdb"}};
  for (const auto& c : cases) {
    const QString path = JetFixture(QStringLiteral("damaged/%1").arg(QLatin1String(c.file)));
    const TBoundedRead r = ReadJetWithinBounds(path, kSeconds, kMemory);
    if (r.end == TBoundedRead::TEnd::Read) {
      EXPECT_EQ(EveryRow(path), EveryRow(JetFixture(QString::fromLatin1(c.spoiledFrom)))) << c.file;
      continue;
    }
    ASSERT_EQ(r.end, TBoundedRead::TEnd::Refused) << c.file << ": " << Said(r);
    ExpectOneLineNaming(r, path);
    EXPECT_TRUE(r.message.contains(QStringLiteral("damaged"))) << Said(r);
  }
}

// Ways a failing disk or a cut copy spoils a file, each drawn from `random`.
QByteArray Spoiled(QByteArray bytes, int pageSize, std::mt19937& random) {
  const auto pages = int(bytes.size() / pageSize);
  const auto any = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  // The first pages hold the header and the table of objects, where damage does most harm.
  const auto anyPage = [&] { return any(2) == 0 ? any(std::min(pages, 8)) : any(pages); };
  switch (any(5)) {
    case 0:
      for (int i = 0, n = 1 + any(24); i < n; ++i) {
        const int at = anyPage() * pageSize + any(pageSize);
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << any(8)));
      }
      break;
    case 1: bytes.replace(qsizetype(1 + any(pages - 1)) * pageSize, pageSize, QByteArray(pageSize, '\0')); break;
    case 2: {
      const qsizetype a = qsizetype(1 + any(pages - 1)) * pageSize, b = qsizetype(1 + any(pages - 1)) * pageSize;
      const QByteArray first = bytes.mid(a, pageSize);
      bytes.replace(a, pageSize, bytes.mid(b, pageSize));
      bytes.replace(b, pageSize, first);
      break;
    }
    case 3: bytes.truncate(qsizetype(3 + any(pages - 3)) * pageSize); break;
    default:
      for (int i = 0, n = 1 + any(16); i < n; ++i) {
        const int at = anyPage() * pageSize + any(pageSize - 4);
        bytes.replace(at, 4, QByteArray(4, static_cast<char>(any(2) ? 0xFF : 0x00)));
      }
  }
  return bytes;
}

// Old files spoiled in each of those ways, with a fixed seed, are each refused in one line
// naming the file, or read, within the bounds; none crashes, runs on or eats the memory.
TEST(JetDamagedTest, SpoiledCopiesOfGoodFilesAreRefusedOrReadWithinBounds) {
  REQUIRE_JET_FIXTURES();
  const struct {
    const char* file;
    int pageSize;
  } sources[] = {{"jet3-types.mdb", 2048}, {"jet4-nulls.mdb", 4096}, {"jet4-unicode.mdb", 4096},
                 {"jet4-datetime.mdb", 4096}, {"six-tables/six-tables-used.mdb", 4096}};
  std::mt19937 random(20270104);
  int refused = 0;
  for (const auto& source : sources) {
    const QByteArray good = JetFixtureBytes(QString::fromLatin1(source.file));
    for (int i = 0; i < 12; ++i) {
      const TScratchFile file(QStringLiteral("spoiled.mdb"), Spoiled(good, source.pageSize, random));
      const TBoundedRead r = ReadJetWithinBounds(file.Path(), kSeconds, kMemory);
      const std::string which = std::string(source.file) + " #" + std::to_string(i) + ": " + Said(r);
      ASSERT_TRUE(r.end == TBoundedRead::TEnd::Refused || r.end == TBoundedRead::TEnd::Read) << which;
      if (r.end == TBoundedRead::TEnd::Refused) {
        ExpectOneLineNaming(r, file.Path());
        ++refused;
      }
    }
  }
  EXPECT_GT(refused, 0) << "the spoiling reached no part that is read";
}
}  // namespace
