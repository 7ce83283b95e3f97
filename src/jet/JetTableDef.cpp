#include "JetTableDef.h"

#include <QSet>

#include <algorithm>

namespace {
constexpr uint32_t kDefinitionPage = 0x02;
constexpr int kContinuationHeader = 8;
// Jet holds at most 255 columns and 32 indexes in a table; more is a damaged count.
constexpr uint32_t kMostColumns = 256;
constexpr uint32_t kMostIndexes = 64;

// Where Jet 3 and Jet 4 keep the parts of a definition.
struct Layout {
  int rows, columnCount, indexCount, usageMap, first, indexEntry, columnEntry;
  int type, number, varIndex, flags, fixedOffset, size;
};
constexpr Layout kJet4{16, 45, 51, 55, 63, 12, 25, 0, 5, 7, 15, 21, 23};
constexpr Layout kJet3{12, 25, 31, 35, 43, 8, 18, 0, 1, 3, 13, 14, 16};

TJetKind KindOf(int type) {
  switch (type) {
    case kJetBoolean: return TJetKind::Boolean;
    case kJetByte: return TJetKind::Byte;
    case kJetInteger: return TJetKind::Integer;
    case kJetLong: return TJetKind::LongInteger;
    case kJetMoney: return TJetKind::Currency;
    case kJetSingle: return TJetKind::Single;
    case kJetDouble: return TJetKind::Double;
    case kJetDateTime: return TJetKind::DateTime;
    case kJetText: return TJetKind::Text;
    case kJetMemo: return TJetKind::Memo;
    default: return TJetKind::Other;
  }
}

// The definition's bytes: its first page whole, then each further page after its header.
QByteArray DefinitionBytes(TJetPages& pages, uint32_t first) {
  QByteArray bytes;
  QSet<uint32_t> seen;
  for (uint32_t next = first; next != 0;) {
    if (seen.contains(next)) pages.Damaged(QStringLiteral("the definition pages of a table run in a circle"));
    seen.insert(next);
    const QByteArray& page = pages.Page(next);
    if (JetByte(page, 0) != kDefinitionPage)
      pages.Damaged(QStringLiteral("page %1 is no page of a table's definition").arg(next));
    bytes += next == first ? page : page.mid(kContinuationHeader);
    next = JetLong(page, 4);
  }
  return bytes;
}

class Parser {
 public:
  Parser(TJetPages& pages, const QByteArray& bytes, bool jet4, const TCodePage& codePage)
      : pages_(pages), bytes_(bytes), jet4_(jet4), codePage_(codePage) {}

  void Need(qsizetype at, qsizetype length) const {
    if (at < 0 || length < 0 || at + length > bytes_.size())
      pages_.Damaged(QStringLiteral("the definition of a table ends before its parts"));
  }
  uint32_t Byte(qsizetype at) const { return Need(at, 1), JetByte(bytes_, at); }
  uint32_t Word(qsizetype at) const { return Need(at, 2), JetWord(bytes_, at); }
  uint32_t Long(qsizetype at) const { return Need(at, 4), JetLong(bytes_, at); }

  // The name at `at`; moves `at` past it.
  QString Name(qsizetype& at) const {
    const qsizetype length = jet4_ ? Word(at) : Byte(at);
    at += jet4_ ? 2 : 1;
    Need(at, length);
    const QByteArray raw = bytes_.mid(at, length);
    at += length;
    std::optional<QString> name = jet4_ ? DecodeJet4Text(raw) : codePage_.Decode(raw);
    if (!name) pages_.Damaged(QStringLiteral("the name of a column is no text"));
    return *name;
  }

 private:
  TJetPages& pages_;
  const QByteArray& bytes_;
  bool jet4_;
  const TCodePage& codePage_;
};
}  // namespace

TJetTableDef ReadJetTableDef(TJetPages& pages, uint32_t page, bool jet4, const TCodePage& codePage) {
  const QByteArray bytes = DefinitionBytes(pages, page);
  const Parser p(pages, bytes, jet4, codePage);
  const Layout& l = jet4 ? kJet4 : kJet3;
  TJetTableDef def;
  def.page = page;
  def.rows = p.Long(l.rows);
  def.usageMap = p.Long(l.usageMap);
  const uint32_t columns = p.Word(l.columnCount);
  const uint32_t indexes = p.Long(l.indexCount);
  if (columns == 0 || columns > kMostColumns || indexes > kMostIndexes)
    pages.Damaged(QStringLiteral("the definition on page %1 counts %2 columns and %3 indexes").arg(page).arg(columns).arg(indexes));
  qsizetype at = l.first + qsizetype(indexes) * l.indexEntry;
  QSet<int> numbers;
  for (uint32_t i = 0; i < columns; ++i, at += l.columnEntry) {
    TJetColumnDef c;
    c.type = static_cast<int>(p.Byte(at + l.type));
    c.number = static_cast<int>(p.Word(at + l.number));
    c.varIndex = static_cast<int>(p.Word(at + l.varIndex));
    c.fixed = p.Byte(at + l.flags) & 0x01;
    c.fixedOffset = static_cast<int>(p.Word(at + l.fixedOffset));
    c.size = static_cast<int>(p.Word(at + l.size));
    if (c.number >= int(kMostColumns) || numbers.contains(c.number))
      pages.Damaged(QStringLiteral("the definition on page %1 numbers its columns twice or past the last").arg(page));
    numbers.insert(c.number);
    c.column.kind = KindOf(c.type);
    if (c.column.kind == TJetKind::Text) c.column.width = jet4 ? c.size / 2 : c.size;
    def.columns.append(c);
  }
  for (TJetColumnDef& c : def.columns) c.column.name = p.Name(at);
  std::stable_sort(def.columns.begin(), def.columns.end(),
                   [](const TJetColumnDef& a, const TJetColumnDef& b) { return a.number < b.number; });
  return def;
}
