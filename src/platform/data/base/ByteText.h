#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Text of Russian and English records held in one byte per character: ASCII as it is, the
// Cyrillic letters of U+0400 to U+045F, and the 32 punctuation signs and symbols such texts
// use (№, «», dashes, quotes, …). A letter and its capital differ in bit 0x20 only, and
// every other character folds to itself, so case-folding a byte is one table look-up and
// two bytes that fold alike are equal once 0x20 is set in both.
namespace bytetext {

// Appends the bytes of `text` to `out` and returns true; when a character of `text` has no
// byte, appends nothing and returns false.
bool Encode(QStringView text, std::vector<quint8>& out);
// As Encode, for the text of `size` bytes of UTF-8 at `utf8` as QString::fromUtf8 reads
// them; false, and nothing appended, also for a sequence that is not plainly UTF-8.
bool EncodeUtf8(const char* utf8, size_t size, std::vector<quint8>& out);
// As EncodeUtf8, writing the bytes at `out`, which has room for `size`: their number, or
// nothing when the text has a character without a byte.
std::optional<size_t> EncodeUtf8(const char* utf8, size_t size, quint8* out);
// The text of `size` bytes at `bytes`.
QString Decode(const quint8* bytes, size_t size);
// The text of `size` bytes at `bytes`, written over `out`.
void DecodeOver(const quint8* bytes, size_t size, QString& out);
// The case-folded text of `size` bytes at `bytes`, written over `out`, as
// QString::toCaseFolded() folds the decoded text.
void DecodeFolded(const quint8* bytes, size_t size, QString& out);
// The byte of the character that the character of `byte` folds to.
quint8 Fold(quint8 byte);

// Finds a run of folded characters in byte text, folding the text as it reads it.
class TFoldedSearch {
 public:
  // `foldedRun` is not empty and folded as QString::toCaseFolded() folds; a run with a
  // character that has no byte occurs in no byte text.
  explicit TFoldedSearch(QStringView foldedRun);
  // True when the run occurs in some byte text.
  bool Possible() const { return !run_.empty(); }
  // The number of bytes of the run.
  size_t Size() const { return run_.size(); }
  // The first position at or after `from` where the folded text of `text` (`size` bytes)
  // holds the run; `size` when none.
  size_t Next(const quint8* text, size_t size, size_t from) const;
  // Told a position where the run was found; returns the position to go on from, after it.
  using TFound = std::function<size_t(size_t at)>;
  // Calls `found` with the positions from `from` on where the folded text of `text` (`size`
  // bytes) holds the run, in order, in one pass that goes on where `found` says; it ends
  // at `size`.
  void Scan(const quint8* text, size_t size, size_t from, const TFound& found) const;

 private:
  std::vector<quint8> run_;           // empty when the run occurs in no byte text
  std::pair<size_t, size_t> probes_;  // the positions of its two rarest bytes
};

}  // namespace bytetext
