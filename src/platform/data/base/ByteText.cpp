#include "ByteText.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif


namespace bytetext {
namespace {
using TFound = TFoldedSearch::TFound;
// The two positions of the run whose bytes a scan tests first.
using TProbes = std::pair<size_t, size_t>;
// The characters of the bytes 0x90 to 0x9F and 0xB0 to 0xBF, none with a case.
constexpr std::array<char16_t, 32> kSigns = {
    u'\u00A0', u'\u00A7', u'\u00A9', u'\u00AB', u'\u00AE', u'\u00B0', u'\u00B1', u'\u00B2',
    u'\u00B3', u'\u00B7', u'\u00BB', u'\u00BC', u'\u00BD', u'\u00BE', u'\u00D7', u'\u2013',
    u'\u2014', u'\u2018', u'\u2019', u'\u201A', u'\u201C', u'\u201D', u'\u201E', u'\u2022',
    u'\u2026', u'\u2030', u'\u20BD', u'\u2116', u'\u2122', u'\u2212', u'\u2264', u'\u2265'};

struct Tables {
  std::array<char16_t, 256> character{};  // byte -> character
  std::array<quint8, 256> fold{};          // byte -> byte of the folded character
  std::array<qint16, 0x480> cyrillicAndLatin{};  // character below U+0480 (Cyrillic in two bytes of UTF-8) -> byte, -1 for none
};

const Tables& Code() {
  static const Tables tables = [] {
    Tables t;
    for (int b = 0; b < 0x80; ++b) t.character[size_t(b)] = char16_t(b);
    for (int i = 0; i < 16; ++i) {
      t.character[size_t(0x80 + i)] = char16_t(0x400 + i);  // Ѐ..Џ
      t.character[size_t(0xA0 + i)] = char16_t(0x450 + i);  // ѐ..џ
      t.character[size_t(0x90 + i)] = kSigns[size_t(i)];
      t.character[size_t(0xB0 + i)] = kSigns[size_t(16 + i)];
    }
    for (int i = 0; i < 32; ++i) {
      t.character[size_t(0xC0 + i)] = char16_t(0x410 + i);  // А..Я
      t.character[size_t(0xE0 + i)] = char16_t(0x430 + i);  // а..я
    }
    t.cyrillicAndLatin.fill(-1);
    for (int b = 0; b < 256; ++b) {
      const char16_t c = t.character[size_t(b)];
      if (c < t.cyrillicAndLatin.size()) t.cyrillicAndLatin[c] = qint16(b);
      const bool capital = (b >= 'A' && b <= 'Z') || (b >= 0x80 && b <= 0x8F) || (b >= 0xC0 && b <= 0xDF);
      t.fold[size_t(b)] = quint8(capital ? b | 0x20 : b);
    }
    return t;
  }();
  return tables;
}

int ByteOf(char16_t c) {
  const Tables& t = Code();
  if (c < t.cyrillicAndLatin.size()) return t.cyrillicAndLatin[c];
  for (size_t i = 0; i < kSigns.size(); ++i)
    if (kSigns[i] == c) return int(i < 16 ? 0x90 + i : 0xB0 + i - 16);
  return -1;
}

// True when the folded text at `at` is the run (`m` bytes of folded text).
inline bool MatchesAt(const quint8* at, const quint8* run, size_t m, const std::array<quint8, 256>& fold) {
  for (size_t i = 0; i < m; ++i)
    if (fold[at[i]] != run[i]) return false;
  return true;
}

// Calls `found` with each position from `at` on where the folded text holds the run, in
// order; `found` returns the position to go on from (after the one it was given), and the
// scan ends at `size`. Tries each position.
void ScanBytes(const quint8* text, size_t size, size_t at, const std::vector<quint8>& run, const TFound& found) {
  const auto& fold = Code().fold;
  while (at + run.size() <= size) {
    if (MatchesAt(text + at, run.data(), run.size(), fold)) at = found(at);
    else ++at;
  }
}

// Tries the candidates of a block of text at `at`, bit k of `mask` standing for position
// at + k; returns where the scan goes on: where `found` says, or after the block.
size_t TryCandidates(const quint8* text, size_t at, quint32 mask, size_t width, const std::vector<quint8>& run,
                            const TFound& found) {
  const auto& fold = Code().fold;
  for (; mask; mask &= mask - 1) {
    const size_t candidate = at + size_t(__builtin_ctz(mask));
    if (MatchesAt(text + candidate, run.data(), run.size(), fold)) return found(candidate);
  }
  return at + width;
}

#if defined(__x86_64__)
// As ScanBytes. Candidates are the positions whose first and last byte, with 0x20 set, are
// the run's, tested 32 or 16 at once; the last few positions are tried one by one.
__attribute__((target("avx2"))) void ScanAvx2(const quint8* text, size_t size, size_t at, const std::vector<quint8>& run,
                                              TProbes probes, const TFound& found) {
  const size_t m = run.size();
  const __m256i bit = _mm256_set1_epi8(0x20), first = _mm256_set1_epi8(char(run[probes.first] | 0x20)),
                last = _mm256_set1_epi8(char(run[probes.second] | 0x20));
  while (at + 32 + m - 1 <= size) {
    const __m256i a = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + probes.first)), bit);
    const __m256i b = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + probes.second)), bit);
    const int mask = _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last)));
    at = mask ? TryCandidates(text, at, quint32(mask), 32, run, found) : at + 32;
  }
  ScanBytes(text, size, at, run, found);
}

void ScanSse2(const quint8* text, size_t size, size_t at, const std::vector<quint8>& run, TProbes probes,
              const TFound& found) {
  const size_t m = run.size();
  const __m128i bit = _mm_set1_epi8(0x20), first = _mm_set1_epi8(char(run[probes.first] | 0x20)),
                last = _mm_set1_epi8(char(run[probes.second] | 0x20));
  while (at + 16 + m - 1 <= size) {
    const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + probes.first)), bit);
    const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + probes.second)), bit);
    const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last)));
    at = mask ? TryCandidates(text, at, quint32(mask), 16, run, found) : at + 16;
  }
  ScanBytes(text, size, at, run, found);
}
#endif

void Scan(const quint8* text, size_t size, size_t from, const std::vector<quint8>& run, TProbes probes,
          const TFound& found) {
#if defined(__x86_64__)
  static const auto best = __builtin_cpu_supports("avx2") ? ScanAvx2 : ScanSse2;
  best(text, size, from, run, probes, found);
#else
  Q_UNUSED(probes);
  ScanBytes(text, size, from, run, found);
#endif
}

// How often a byte's letter occurs in Russian and English text, from the commonest; the
// candidates a scan tests are the positions of the run's two rarest bytes.
int Commonness(quint8 folded) {
  static const std::vector<quint8> commonest = [] {
    std::vector<quint8> bytes;
    Encode(QStringLiteral(" оеаинтсрвлкмдпуяыьгзбчйхжшюцщэфъё.,-0123456789etaoinshrdlcumwfgypbvkjxqz"), bytes);
    return bytes;
  }();
  const auto at = std::find(commonest.begin(), commonest.end(), folded);
  return at == commonest.end() ? 0 : int(commonest.end() - at);
}

TProbes RarestTwo(const std::vector<quint8>& run) {
  std::vector<size_t> positions(run.size());
  for (size_t i = 0; i < run.size(); ++i) positions[i] = i;
  std::stable_sort(positions.begin(), positions.end(),
                   [&run](size_t a, size_t b) { return Commonness(run[a]) < Commonness(run[b]); });
  const size_t other = run.size() > 1 ? positions[1] : positions[0];
  return {std::min(positions[0], other), std::max(positions[0], other)};
}
}  // namespace

bool Encode(QStringView text, std::vector<quint8>& out) {
  const size_t start = out.size();
  out.reserve(start + size_t(text.size()));
  for (const QChar c : text) {
    const int byte = ByteOf(c.unicode());
    if (byte < 0) {
      out.resize(start);
      return false;
    }
    out.push_back(quint8(byte));
  }
  return true;
}

std::optional<size_t> EncodeUtf8(const char* utf8, size_t size, quint8* out) {
  const Tables& t = Code();
  quint8* next = out;
  const auto* in = reinterpret_cast<const quint8*>(utf8);
  const auto continuation = [&](size_t at) { return at < size && (in[at] & 0xC0) == 0x80; };
  for (size_t i = 0; i < size;) {
    // Russian and English text first: ASCII, and Cyrillic in two bytes from 0xD0 and 0xD1.
    for (; i + 1 < size; ++next) {
      if (in[i] < 0x80) {
        *next = in[i++];
      } else if ((in[i] & 0xFE) == 0xD0 && (in[i + 1] & 0xC0) == 0x80) {
        const int byte = t.cyrillicAndLatin[0x400 | size_t(in[i] & 1) << 6 | (in[i + 1] & 0x3F)];
        if (byte < 0) return std::nullopt;
        *next = quint8(byte);
        i += 2;
      } else {
        break;
      }
    }
    if (i == size) break;
    // Then the other sequences of the characters that have bytes: two bytes from 0xC2 (none
    // too long), and three from 0xE2 (U+2000 to U+2FFF, none a surrogate).
    int byte = -1;
    if (in[i] < 0x80) {
      byte = in[i++];
    } else if (in[i] >= 0xC2 && in[i] <= 0xDF && continuation(i + 1)) {
      const char32_t c = char32_t(in[i] & 0x1F) << 6 | (in[i + 1] & 0x3F);
      byte = c < t.cyrillicAndLatin.size() ? t.cyrillicAndLatin[c] : -1;
      i += 2;
    } else if (in[i] == 0xE2 && continuation(i + 1) && continuation(i + 2)) {
      byte = ByteOf(char16_t(0x2000 | char32_t(in[i + 1] & 0x3F) << 6 | (in[i + 2] & 0x3F)));
      i += 3;
    }
    if (byte < 0) return std::nullopt;
    *next++ = quint8(byte);
  }
  return size_t(next - out);
}

bool EncodeUtf8(const char* utf8, size_t size, std::vector<quint8>& out) {
  const size_t start = out.size();
  out.resize(start + size);
  const std::optional<size_t> length = EncodeUtf8(utf8, size, out.data() + start);
  out.resize(start + length.value_or(0));
  return length.has_value();
}

void DecodeOver(const quint8* bytes, size_t size, QString& out) {
  out.resize(qsizetype(size));
  const auto& character = Code().character;
  char16_t* chars = reinterpret_cast<char16_t*>(out.data());
  for (size_t i = 0; i < size; ++i) chars[i] = character[bytes[i]];
}

QString Decode(const quint8* bytes, size_t size) {
  QString text(qsizetype(size), Qt::Uninitialized);  // empty text, never null
  DecodeOver(bytes, size, text);
  return text;
}

void DecodeFolded(const quint8* bytes, size_t size, QString& out) {
  out.resize(qsizetype(size));
  const Tables& t = Code();
  char16_t* chars = reinterpret_cast<char16_t*>(out.data());
  for (size_t i = 0; i < size; ++i) chars[i] = t.character[t.fold[bytes[i]]];
}

quint8 Fold(quint8 byte) { return Code().fold[byte]; }

TFoldedSearch::TFoldedSearch(QStringView foldedRun) {
  if (Encode(foldedRun, run_) && Possible()) probes_ = RarestTwo(run_);
}

size_t TFoldedSearch::Next(const quint8* text, size_t size, size_t from) const {
  size_t first = size;
  if (Possible()) bytetext::Scan(text, size, from, run_, probes_, [&first, size](size_t at) { return first = at, size; });
  return first;
}

void TFoldedSearch::Scan(const quint8* text, size_t size, size_t from, const TFound& found) const {
  if (Possible()) bytetext::Scan(text, size, from, run_, probes_, found);
}

}  // namespace bytetext
