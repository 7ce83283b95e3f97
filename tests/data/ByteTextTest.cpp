/*
 * Checks the one-byte text coding and its folded search against Qt, which serves as the reference
 * for decoding, case folding and finding. Texts are encoded, searched or decoded by the bytetext
 * functions, and the same question is put to QString. Fixed cases cover known edges, and random
 * rounds with fixed seeds cover combinations, so a failure repeats on the next run.
 */
#include "ByteText.h"

#include <gtest/gtest.h>

#include <random>

// Byte text: one byte per character of Russian and English text, folded by a table, and
// searched for a folded run as the filter's `like` searches.

namespace {
QString Text(const std::vector<quint8>& bytes) { return bytetext::Decode(bytes.data(), bytes.size()); }

// Where `run` first occurs at or after `from` in `text` folded, by Qt's own folding and search.
size_t Expected(const QString& text, const QString& run, size_t from) {
  // Folds the text but not the run, which must arrive folded. A miss is reported as the length of
  // the text, the same answer the search gives, so both results compare directly.
  const qsizetype at = text.toCaseFolded().indexOf(run, qsizetype(from));
  return at < 0 ? size_t(text.size()) : size_t(at);
}
}  // namespace

TEST(ByteText, EveryByteIsOneCharacterThatFoldsAsQtFoldsIt) {
  for (int b = 0; b < 256; ++b) {
    const std::vector<quint8> byte{quint8(b)};
    const QString character = Text(byte);
    ASSERT_EQ(character.size(), 1);
    std::vector<quint8> again;
    EXPECT_TRUE(bytetext::Encode(character, again)) << b;
    EXPECT_EQ(again, byte) << b;
    QString folded;
    bytetext::DecodeFolded(byte.data(), 1, folded);
    EXPECT_EQ(folded, character.toCaseFolded()) << b;
    // Bytes that fold alike differ in 0x20 only, which the search's first test relies on.
    EXPECT_EQ(bytetext::Fold(quint8(b)) | 0x20, b | 0x20) << b;
  }
}

TEST(ByteText, TextOfRussianDocumentsIsHeldAndTextWithOtherCharactersIsNot) {
  const QString title = QStringLiteral("ГОСТ Р 12.1.004–91 «Пожарная безопасность» № 3, ёЁ, 5 °C ± 2…");
  // The byte already present shows that Encode appends: the result is one longer than the title,
  // and decoding starts after that byte.
  std::vector<quint8> bytes{7};
  ASSERT_TRUE(bytetext::Encode(title, bytes));
  EXPECT_EQ(bytes.size(), size_t(title.size()) + 1);
  EXPECT_EQ(bytetext::Decode(bytes.data() + 1, bytes.size() - 1), title);
  for (const QString& other : {QStringLiteral("Größe"), QStringLiteral("日本"), QStringLiteral("µm"), QStringLiteral("a😀")}) {
    // A refused text must leave the vector as it was, even when its first characters could be
    // encoded, as in "Größe".
    std::vector<quint8> kept{7};
    EXPECT_FALSE(bytetext::Encode(other, kept)) << other.toStdString();
    EXPECT_EQ(kept, std::vector<quint8>{7}) << other.toStdString();
  }
}

struct SearchCase {
  const char* name;
  QString text;
  QString run;  // folded
  // An index in characters, which equals the index in bytes because each character takes one byte.
  size_t from;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class ByteTextSearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ByteTextSearchTest, FindsTheRunWhereQtFindsItInTheFoldedText) {
  const SearchCase& c = GetParam();
  std::vector<quint8> bytes;
  ASSERT_TRUE(bytetext::Encode(c.text, bytes));
  const bytetext::TFoldedSearch search(c.run);
  ASSERT_TRUE(search.Possible());
  EXPECT_EQ(search.Next(bytes.data(), bytes.size(), c.from), Expected(c.text, c.run, c.from));
}

// The lengths place matches at awkward spots. In "across the blocks" the run takes positions 29 to
// 33 and so spans position 32. In "after from" the start at 4 skips the hits at 0 and 3 and finds
// the one at 6. In "a near miss before" the first word breaks off after eight letters, so the
// answer is 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByteTextSearchTest,
    ::testing::Values(SearchCase{"capitals", "ГОСТ 12.1.004-91", "гост", 0},
                      SearchCase{"digits", "ГОСТ 12.1.004-91", "12.1", 0},
                      SearchCase{"yo", "Ёлки и ёжики", "ёж", 0},
                      SearchCase{"latin", "ISO/IEC Guide", "iec g", 0},
                      SearchCase{"at the end", QString(70, u'а') + "Безопасность", "безопасность", 0},
                      SearchCase{"across the blocks", QString(29, u'x') + "Пожар" + QString(40, u'y'), "пожар", 0},
                      SearchCase{"one character", QString(100, u'.') + "№", "№", 0},
                      SearchCase{"not there", QString(200, u'в'), "вг", 0},
                      SearchCase{"longer than the text", "ab", "abc", 0},
                      SearchCase{"after from", "аб аб аб " + QString(60, u'-') + "аб", "аб", 4},
                      SearchCase{"a near miss before", "безопасн безопасность", "безопасно", 0},
                      SearchCase{"signs differing in 0x20", QString(40, u'\u00A0') + "°", "°", 0}));

TEST(ByteText, FindsWhatQtFindsInRandomTexts) {
  // Letters of both cases, digits, signs and blanks, in texts across the block sizes.
  const QString alphabet = QStringLiteral("аАбБёЁяЯzZ0 .-№«»\u00A0°");
  std::mt19937 random(20240517);
  auto pick = [&](int length) {
    QString s;
    for (int i = 0; i < length; ++i) s += alphabet[int(random() % alphabet.size())];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    // Lengths run from 0 to 139 and runs from 1 to 3 characters, short enough that many rounds
    // have a match.
    const QString text = pick(int(random() % 140));
    const QString run = pick(1 + int(random() % 3)).toCaseFolded();
    // An empty text would make the remainder a division by zero, so it searches from 0.
    const size_t from = text.isEmpty() ? 0 : random() % size_t(text.size());
    std::vector<quint8> bytes;
    ASSERT_TRUE(bytetext::Encode(text, bytes));
    const bytetext::TFoldedSearch search(run);
    ASSERT_EQ(search.Next(bytes.data(), bytes.size(), from), Expected(text, run, from))
        << text.toStdString() << " / " << run.toStdString() << " from " << from;
  }
}

TEST(ByteText, ARunWithACharacterOutsideTheBytesOccursInNoByteText) {
  EXPECT_FALSE(bytetext::TFoldedSearch(QStringLiteral("größe")).Possible());
  // An empty run counts as impossible too, so callers must treat "no run" separately from a
  // search.
  EXPECT_FALSE(bytetext::TFoldedSearch(QString()).Possible());
  EXPECT_TRUE(bytetext::TFoldedSearch(QStringLiteral("гост")).Possible());
}

TEST(ByteText, UTF8IsReadAsQtReadsItOrLeftToQt) {
  // Whatever EncodeUtf8 takes decodes to what QString::fromUtf8 makes of the same bytes;
  // text of characters that have bytes, written plainly, it always takes.
  std::mt19937 random(11);
  // Whole characters and broken sequences, joined at random, so that a cut-off piece may be
  // followed by any other.
  const QByteArray pieces[] = {"a",        "Z",        "\xd0\x90", "\xd1\x8f", "\xd1\x91", "\xe2\x84\x96",
                               "\xe2\x80\x94", "\xc2\xab", "\xc3\x9f", "\xf0\x9f\x98\x80", "\xc0\x81", "\xed\xa0\x80",
                               "\xe2\x84",  "\x80",     "\xff",     QByteArray(1, '\0'), "\xd1\xa0", "\xd1\xbf",
                               "\xd0",     "\xd0\x80", "\xd1\x9f"};
  for (int round = 0; round < 5000; ++round) {
    QByteArray utf8;
    // Takes 0 to 5 pieces; the count is drawn once, before the loop runs.
    for (int i = int(random() % 6); i > 0; --i) utf8 += pieces[random() % std::size(pieces)];
    // The leading 9 shows both that accepted text is appended and that refused text leaves the
    // vector untouched.
    std::vector<quint8> bytes{9};
    const bool taken = bytetext::EncodeUtf8(utf8.constData(), size_t(utf8.size()), bytes);
    const QString qt = QString::fromUtf8(utf8);
    std::vector<quint8> fromQt;
    const bool encodable = bytetext::Encode(qt, fromQt);
    if (taken) {
      ASSERT_EQ(bytetext::Decode(bytes.data() + 1, bytes.size() - 1), qt) << utf8.toHex().toStdString();
    } else {
      ASSERT_EQ(bytes, std::vector<quint8>{9}) << utf8.toHex().toStdString();
    }
    // Refusing is allowed for malformed bytes. Only well-formed input survives the round trip
    // through QString unchanged, and if its characters also have bytes, it must be taken.
    if (encodable && qt.toUtf8() == utf8) {
      ASSERT_TRUE(taken) << utf8.toHex().toStdString();
    }
  }
}
