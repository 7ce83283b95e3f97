/*
 * Expands a table's usage map into page numbers. The row's first byte chooses between bits in the
 * row itself and a list of map pages, and both go through AddMarked. The checks rely on Damaged
 * throwing, since no code after them handles the bad case.
 */
#include "JetUsageMap.h"

#include <QSet>

namespace {
constexpr uint32_t kInlineMap = 0;
constexpr uint32_t kMapOfPages = 1;
constexpr uint32_t kMapPage = 0x05;
constexpr int kMapPageHeader = 4;

// Appends the pages whose bits are set in `bits` from `from` on, the first bit standing
// for page `first`.
void AddMarked(TJetPages& pages, const QByteArray& bits, qsizetype from, uint64_t first, QVector<uint32_t>& marked) {
  for (qsizetype i = from; i < bits.size(); ++i) {
    const uint32_t byte = JetByte(bits, i);
    for (int bit = 0; bit < 8; ++bit) {
      if (!(byte & (1u << bit))) continue;
      // With `first` 100, the second map byte holding 0x09 marks pages 108 and 111. The 64-bit sum
      // cannot wrap round to a low page that would pass the check.
      const uint64_t number = first + uint64_t(i - from) * 8 + uint64_t(bit);
      if (number >= pages.Count())
        pages.Damaged(QStringLiteral("a table's map names page %1 and the file holds %2").arg(number).arg(pages.Count()));
      marked.append(static_cast<uint32_t>(number));
    }
  }
}
}  // namespace

QVector<uint32_t> JetUsedPages(TJetPages& pages, uint32_t mapRow) {
  const QByteArray map = pages.RowBytes(mapRow);
  QVector<uint32_t> marked;
  if (map.size() < 1) pages.Damaged(QStringLiteral("a table's map of pages is empty"));
  if (JetByte(map, 0) == kInlineMap) {
    if (map.size() < 5) pages.Damaged(QStringLiteral("a table's map of pages is cut"));
    AddMarked(pages, map, 5, JetLong(map, 1), marked);
    return marked;
  }
  if (JetByte(map, 0) != kMapOfPages) pages.Damaged(QStringLiteral("a table's map of pages is of no known kind"));
  // Pages covered by one map page: at a page size of 4096, (4096 - 4) * 8 = 32736.
  const uint64_t stretch = uint64_t(pages.Size() - kMapPageHeader) * 8;
  QSet<uint32_t> seen;
  for (qsizetype i = 0; 1 + 4 * i + 4 <= map.size(); ++i) {
    const uint32_t number = JetLong(map, 1 + 4 * i);
    // A zero entry marks nothing, but its index still counts, so later entries keep their stretch.
    if (number == 0) continue;
    if (seen.contains(number)) pages.Damaged(QStringLiteral("a table's map names its page %1 twice").arg(number));
    seen.insert(number);
    const QByteArray page = pages.Page(number);
    if (JetByte(page, 0) != kMapPage) pages.Damaged(QStringLiteral("page %1 is no page of a table's map").arg(number));
    AddMarked(pages, page, kMapPageHeader, uint64_t(i) * stretch, marked);
  }
  return marked;
}
