/*
 * Packs rows into one 4096-byte page held in memory and writes each page at its place when it is
 * full. The calls go BeginTable, AddRow for its rows, the next BeginTable, and Finish once at the
 * end. Data pages go out first, from a number that leaves room for the fixed pages, and each
 * number is noted in its table. Finish turns those notes into maps, then writes the definitions,
 * the table of objects and the header, which the row counts and page lists had to wait for.
 */
#include "JetFileWriter.h"

#include "Exceptions.h"

#include <array>
#include <utility>

namespace {
constexpr int kPageSize = 4096;
// A pointer to a row is the page number shifted left by 8 with the row number in the low byte, as
// in Finish, so row numbers must fit in one byte.
constexpr int kMostRowsPerPage = 255;
// The pages whose place is fixed: the header, a spare, the table of objects' definition and
// rows, the page holding the maps of every table, then one definition page per table.
constexpr uint32_t kCatalogDefinition = 2;
constexpr uint32_t kCatalogRows = 3;
constexpr uint32_t kMapHolder = 4;
constexpr uint32_t kFirstDefinition = 5;
constexpr uint32_t kFirstDataPage = kFirstDefinition + TJetFileWriter::kMostTables;
constexpr int kRowTable = 14;  // where a Jet 4 data page's table of rows starts
constexpr int kMapPageHeader = 4;
// 4092 bytes of bits mark 32,736 pages, about 134 MB of the file, so a bigger file needs several
// map pages per table.
constexpr uint32_t kPagesPerMapPage = (kPageSize - kMapPageHeader) * 8;
constexpr int kJetLong = 4, kJetInteger = 3, kJetDateTime = 8, kJetText = 10;

void PutWord(QByteArray& b, int at, uint32_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8 & 0xFF);
}
void PutLong(QByteArray& b, int at, uint32_t v) {
  PutWord(b, at, v & 0xFFFF);
  PutWord(b, at + 2, v >> 16);
}
void AppendWord(QByteArray& b, uint32_t v) { b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); }

// Text gives 0: it takes no room among the fixed-length values, and Row and Definition count on
// that when they add up offsets.
int FixedSize(int type) {
  switch (type) {
    case kJetLong: return 4;
    case kJetInteger: return 2;
    case kJetDateTime: return 8;
    default: return 0;
  }
}

// Jet 4's compressed form (FF FE, then runs of one byte per character switched by a zero
// byte with runs of two) where it is shorter than UTF-16, as Access stores texts.
QByteArray JetText(const QString& text) {
  QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  QByteArray compressed("\xFF\xFE", 2);
  // The text starts in one-byte mode. U+0000 counts as not fitting, since a zero byte in a
  // one-byte run would be read as the switch. "ABC" takes 5 bytes against 6 and is compressed;
  // "AB" takes 4 against 4 and stays UTF-16.
  bool oneByte = true;
  for (const QChar c : text) {
    const bool fits = c.unicode() > 0 && c.unicode() < 0x100;
    if (fits != oneByte) {
      compressed.append('\0');
      oneByte = fits;
    }
    if (oneByte) compressed.append(char(c.unicode()));
    else AppendWord(compressed, c.unicode());
  }
  return compressed.size() < utf16.size() ? compressed : utf16;
}

// The header page: Jet 4's mark and, scrambled as every Jet file scrambles it, the code
// page, no encoding key and no password.
QByteArray HeaderPage() {
  QByteArray page(kPageSize, '\0');
  page.replace(0, 20, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
  PutLong(page, 0x14, 1);
  // This stretch covers page offsets 0x18 to 0x95, so a field's place in it is its page offset
  // less 0x18.
  QByteArray clear(126, '\0');
  PutWord(clear, 0x3C - 0x18, 1251);
  const std::array<uint8_t, 4> key = {0xC7, 0xDA, 0x39, 0x6B};
  // This is RC4: the first loop mixes the key into the state, the second draws one byte of the
  // stream per header byte. Because the bytes are combined by XOR, a reader running the same steps
  // gets the clear values back.
  std::array<uint8_t, 256> s{};
  for (int i = 0; i < 256; ++i) s[i] = uint8_t(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % 4]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  for (int n = 0, i = 0, j = 0; n < clear.size(); ++n) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    page[0x18 + n] = char(clear[n] ^ s[(s[i] + s[j]) & 0xFF]);
  }
  return page;
}

// A data page of table definition `owner` holding `rows`, the first at the page's end.
QByteArray DataPage(uint32_t owner, const QVector<QByteArray>& rows) {
  // The rows grow down from the page's end while their two-byte offsets grow up from byte 14, so
  // both together must fit in the page. Bytes 2 and 3 hold the gap left between them: 4082 for a
  // page without rows.
  QByteArray page(kPageSize, '\0');
  page[0] = 0x01;
  page[1] = 0x01;
  PutLong(page, 4, owner);
  PutWord(page, 12, uint32_t(rows.size()));
  int end = kPageSize;
  for (int r = 0; r < rows.size(); ++r) {
    end -= int(rows[r].size());
    page.replace(end, rows[r].size(), rows[r]);
    PutWord(page, kRowTable + 2 * r, uint32_t(end));
  }
  PutWord(page, 2, uint32_t(end - kRowTable - 2 * rows.size()));
  return page;
}
}  // namespace

TJetFileWriter::TJetFileWriter(const QString& path) : file_(path) {
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Exception(QStringLiteral("Cannot write '%1': %2").arg(path, file_.errorString()));
  nextPage_ = kFirstDataPage;
}

void TJetFileWriter::BeginTable(const QString& name, const QVector<Column>& columns) {
  // The page being filled belongs to the table before, and FlushPage notes it under the last
  // table, so it must go out before the new one is appended.
  FlushPage();
  if (tables_.size() == kMostTables) throw Exception(QStringLiteral("more than %1 tables").arg(kMostTables));
  tables_.append({name, columns, 0, {}});
}

void TJetFileWriter::AddRow(const QVariantList& values) {
  Table& table = tables_.last();
  const QByteArray row = Row(table, values);
  // The row needs its own bytes and two more for its offset. Rows of 100 bytes fit 40 to a page:
  // the 40th starts at 96, and the offsets then end at 94.
  if (page_.isEmpty() || pageRows_ == kMostRowsPerPage || pageFree_ - row.size() < kRowTable + 2 * (pageRows_ + 1)) {
    FlushPage();
    page_ = DataPage(kFirstDefinition + uint32_t(tables_.size() - 1), {});
    pageFree_ = kPageSize;
  }
  pageFree_ -= int(row.size());
  page_.replace(pageFree_, row.size(), row);
  PutWord(page_, kRowTable + 2 * pageRows_, uint32_t(pageFree_));
  PutWord(page_, 12, uint32_t(++pageRows_));
  ++table.rows;
}

void TJetFileWriter::FlushPage() {
  if (page_.isEmpty()) return;
  // AddRow leaves the free space stale while the page fills, so it is set here, once. A second
  // flush in a row does nothing, as the page is empty then.
  PutWord(page_, 2, uint32_t(pageFree_ - kRowTable - 2 * pageRows_));
  tables_.last().pages.push_back(nextPage_);
  WritePage(nextPage_++, page_);
  page_.clear();
  pageRows_ = 0;
}

// The page must be exactly 4096 bytes long, or the write counts as failed. Numbers may come out of
// order: data pages are written while the fixed pages before them are still a gap.
void TJetFileWriter::WritePage(uint32_t number, const QByteArray& page) {
  if (!file_.seek(qint64(number) * kPageSize) || file_.write(page) != kPageSize)
    throw Exception(QStringLiteral("Cannot write '%1': %2").arg(file_.fileName(), file_.errorString()));
}

// Jet 4's row: the column count, the fixed-length values, the variable-length ones, where
// each of those starts (the last first), their count and a bit per column holding a value.
QByteArray TJetFileWriter::Row(const Table& table, const QVariantList& values) const {
  int fixedBytes = 0;
  for (const Column& c : table.columns) fixedBytes += FixedSize(c.type);
  QByteArray row(2 + fixedBytes, '\0');
  PutWord(row, 0, uint32_t(table.columns.size()));
  QByteArray mask((table.columns.size() + 7) / 8, '\0');
  // Gets one entry per Text column, Null or not, and at last the end of the texts. For a Long 7
  // and a Text "AB", the text lies at 6 to 9 and the row ends with the words 10, 6 and 1 and the
  // mask byte 3.
  QVector<int> starts;
  int fixedAt = 2;
  for (qsizetype i = 0; i < table.columns.size(); ++i) {
    const Column& c = table.columns[i];
    const QVariant& v = values[i];
    if (v.isValid()) mask[i / 8] = char(mask[i / 8] | 1 << (i % 8));
    if (c.type == kJetText) {
      starts.append(int(row.size()));
      if (v.isValid()) row.append(JetText(v.toString()));
      continue;
    }
    if (c.type == kJetDateTime && v.isValid()) {
      const double days = v.toDouble();
      row.replace(fixedAt, 8, QByteArray(reinterpret_cast<const char*>(&days), 8));
    } else if (v.isValid()) {
      PutLong(row, fixedAt, uint32_t(v.toInt()));
    }
    // A Null moves the offset on too: its bytes stay zero and only its clear mask bit tells it
    // from a 0.
    fixedAt += FixedSize(c.type);
  }
  starts.append(int(row.size()));
  for (qsizetype i = starts.size() - 1; i >= 0; --i) AppendWord(row, uint32_t(starts[i]));
  AppendWord(row, uint32_t(starts.size() - 1));
  return row + mask;
}

QByteArray TJetFileWriter::Definition(const Table& table, uint32_t mapRow) const {
  QByteArray page(kPageSize, '\0');
  page[0] = 0x02;
  page[1] = 0x01;
  PutLong(page, 16, table.rows);
  PutWord(page, 45, uint32_t(table.columns.size()));
  PutLong(page, 55, mapRow);
  // Column records of 25 bytes come first, then all names in the same order. Fixed columns are
  // found by byte offset, texts by their index among the texts: Long, Text, Date/Time give offset
  // 0, index 0 and offset 4. These must agree with the order in which Row lays out the values.
  int at = 63, fixedAt = 0, varIndex = 0;
  for (qsizetype i = 0; i < table.columns.size(); ++i, at += 25) {
    const Column& c = table.columns[i];
    const bool fixed = c.type != kJetText;
    page[at] = char(c.type);
    PutWord(page, at + 5, uint32_t(i));
    PutWord(page, at + 7, fixed ? 0 : uint32_t(varIndex++));
    page[at + 15] = fixed ? 0x03 : 0x02;
    PutWord(page, at + 21, fixed ? uint32_t(fixedAt) : 0);
    PutWord(page, at + 23, uint32_t(fixed ? FixedSize(c.type) : 2 * c.width));
    if (fixed) fixedAt += FixedSize(c.type);
  }
  for (const Column& c : table.columns) {
    PutWord(page, at, uint32_t(2 * c.name.size()));
    page.replace(at + 2, 2 * c.name.size(), QByteArray(reinterpret_cast<const char*>(c.name.utf16()), 2 * c.name.size()));
    at += 2 + 2 * int(c.name.size());
  }
  return page;
}

// A map of pages kept on pages of their own, each marking its stretch of the file.
QByteArray TJetFileWriter::MapRow(const Table& table) {
  // FlushPage adds numbers in rising order, so the last is the highest. A table without rows still
  // gets one map page, with no bit set.
  const uint32_t last = table.pages.empty() ? 0 : table.pages.back();
  QByteArray row(1, '\x01');
  // A stretch is known by its position in the row, so one without pages of this table gets a map
  // page too. Page 40,000 falls in stretch 1 as bit 7264, which is bit 0 of byte 912.
  for (uint32_t stretch = 0; stretch <= last / kPagesPerMapPage; ++stretch) {
    QByteArray map(kPageSize, '\0');
    map[0] = 0x05;
    map[1] = 0x01;
    for (const uint32_t p : table.pages) {
      if (p / kPagesPerMapPage != stretch) continue;
      const uint32_t bit = p % kPagesPerMapPage;
      map[kMapPageHeader + bit / 8] = char(map[kMapPageHeader + bit / 8] | 1 << (bit % 8));
    }
    const QByteArray number(4, '\0');
    row.append(number);
    PutLong(row, int(row.size()) - 4, nextPage_);
    WritePage(nextPage_++, map);
  }
  return row;
}

void TJetFileWriter::Finish() {
  FlushPage();
  const Table catalog{QStringLiteral("MSysObjects"),
                      {{QStringLiteral("Id"), kJetLong, 0},
                       {QStringLiteral("Name"), kJetText, 128},
                       {QStringLiteral("Type"), kJetInteger, 0},
                       {QStringLiteral("Flags"), kJetLong, 0}},
                      uint32_t(tables_.size()),
                      {kCatalogRows}};
  QVector<QByteArray> objects, maps;
  // This map is of the inline kind: a 0, the first page it covers, then the bits themselves. The
  // single bit set stands for page 3. It is row 0 of the map holder, so table t has row t + 1.
  QByteArray catalogMap(5, '\0');
  PutLong(catalogMap, 1, kCatalogRows);
  catalogMap.append('\x01');
  maps.append(catalogMap);
  for (qsizetype t = 0; t < tables_.size(); ++t) {
    const uint32_t definition = kFirstDefinition + uint32_t(t);
    objects.append(Row(catalog, {definition, tables_[t].name, 1, 0}));
    maps.append(MapRow(tables_[t]));
    WritePage(definition, Definition(tables_[t], kMapHolder << 8 | uint32_t(t + 1)));
  }
  WritePage(0, HeaderPage());
  WritePage(1, QByteArray(kPageSize, '\0'));
  WritePage(kCatalogDefinition, Definition(catalog, kMapHolder << 8));
  WritePage(kCatalogRows, DataPage(kCatalogDefinition, objects));
  WritePage(kMapHolder, DataPage(0, maps));
  // Fills the definition pages no table took, so no gap stays before the first data page; with six
  // tables these are pages 11 and 12.
  for (uint32_t p = kFirstDefinition + uint32_t(tables_.size()); p < kFirstDataPage; ++p)
    WritePage(p, QByteArray(kPageSize, '\0'));
  file_.close();
}
