#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <cstdint>
#include <stop_token>

// Where a row lies on a page: its bytes [start, end) and the marks of its entry in the
// page's table of rows.
struct TJetRowEntry {
  int start = 0;
  int end = 0;
  bool deleted = false;   // the row is gone, or is the moved body another entry points to
  bool overflow = false;  // the row's first four bytes name the page and row it moved to
  bool inside = false;    // the bytes lie inside the page, after its table of rows
};

// The pages of a Jet file, read one at a time as they are asked for. Every read is checked
// against the file's pages, so whatever its bytes say, nothing is read outside it; each
// failure is an EDatabaseError in one line naming the file. Reading throws EAbort once
// `stop` is requested.
class TJetPages {
 public:
  // Opens the file at `path`, whose pages are `pageSize` bytes and whose tables of rows use
  // the Jet 4 layout when `jet4`.
  TJetPages(const QString& path, int pageSize, bool jet4, std::stop_token stop);

  // The number of whole pages in the file.
  uint32_t Count() const { return count_; }
  int Size() const { return size_; }
  // The bytes of page `number`; the last one read stays valid until the next read.
  const QByteArray& Page(uint32_t number);
  // The entries in the table of rows of the data page `page` (read by Page()).
  int RowCount(const QByteArray& page) const;
  // Entry `row` of the table of rows of `page`; throws when a row not deleted lies outside.
  TJetRowEntry Row(const QByteArray& page, uint32_t number, int row) const;
  // The bytes of row `pageRow` (page number times 256 plus the row's index), whatever its marks.
  QByteArray RowBytes(uint32_t pageRow);

  // Throws EDatabaseError: the file is damaged or cut short, `what` says where.
  [[noreturn]] void Damaged(const QString& what) const;
  const QString& Path() const { return path_; }

 private:
  QString path_;
  QFile file_;
  int size_;
  bool jet4_;
  uint32_t count_ = 0;
  std::stop_token stop_;
  uint32_t current_ = UINT32_MAX;
  QByteArray page_;
};

// The little-endian numbers of a page or row, read as Jet stores them; `at` must lie inside.
inline uint32_t JetByte(QByteArrayView b, qsizetype at) { return static_cast<uint8_t>(b[at]); }
inline uint32_t JetWord(QByteArrayView b, qsizetype at) { return JetByte(b, at) | JetByte(b, at + 1) << 8; }
inline uint32_t JetLong(QByteArrayView b, qsizetype at) { return JetWord(b, at) | JetWord(b, at + 2) << 16; }
