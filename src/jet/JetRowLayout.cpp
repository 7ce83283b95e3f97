#include "JetRowLayout.h"

#include <algorithm>

namespace {
// Where the variable-length values of a row start, and where the last one ends.
using Starts = QVector<int>;

// Jet 4 keeps a two-byte start per value, counted back from before the null mask.
std::optional<Starts> Jet4Starts(const QByteArray& row, int mask) {
  const int countAt = int(row.size()) - mask - 2;
  if (countAt < 2) return std::nullopt;
  const int values = static_cast<int>(JetWord(row, countAt));
  if (countAt - 2 * (values + 1) < 2) return std::nullopt;
  Starts starts;
  for (int i = 0; i <= values; ++i) starts.append(static_cast<int>(JetWord(row, countAt - 2 - 2 * i)));
  return starts;
}

// Jet 3 keeps a one-byte start per value and, before the count, one byte per 256 bytes of
// row naming the first value that starts past each such boundary.
std::optional<Starts> Jet3Starts(const QByteArray& row, int mask) {
  const int length = int(row.size());
  const int countAt = length - mask - 1;
  if (countAt < 1) return std::nullopt;
  const int values = static_cast<int>(JetByte(row, countAt));
  int jumps = (length - 1) / 256;
  const int last = countAt - jumps - 1;  // the start of the first value
  if (last - values < 1) return std::nullopt;
  if ((last - values) / 256 < jumps) --jumps;  // the last jump entry is only filler
  Starts starts;
  int used = 0;
  for (int i = 0; i <= values; ++i) {
    while (used < jumps && i == static_cast<int>(JetByte(row, countAt - 1 - used))) ++used;
    starts.append(static_cast<int>(JetByte(row, last - i)) + 256 * used);
  }
  return starts;
}
}  // namespace

std::optional<QVector<TJetField>> CrackJetRow(const QByteArray& row, const TJetTableDef& def, bool jet4) {
  const int countSize = jet4 ? 2 : 1;
  if (row.size() < countSize) return std::nullopt;
  const int columns = static_cast<int>(jet4 ? JetWord(row, 0) : JetByte(row, 0));
  const int mask = (columns + 7) / 8;
  const int maskAt = int(row.size()) - mask;
  if (maskAt < countSize) return std::nullopt;
  const bool variable = std::any_of(def.columns.begin(), def.columns.end(), [](const TJetColumnDef& c) { return !c.fixed; });
  std::optional<Starts> starts = !variable ? Starts{0} : jet4 ? Jet4Starts(row, mask) : Jet3Starts(row, mask);
  if (!starts) return std::nullopt;
  const int values = int(starts->size()) - 1;
  QVector<TJetField> fields(def.columns.size());
  for (qsizetype i = 0; i < def.columns.size(); ++i) {
    const TJetColumnDef& c = def.columns[i];
    if (c.number >= columns) continue;
    TJetField& f = fields[i];
    f.null = !(JetByte(row, maskAt + c.number / 8) & (1u << (c.number % 8)));
    if (c.type == kJetBoolean || f.null) continue;
    int start = 0, end = 0;
    if (c.fixed) {
      start = countSize + c.fixedOffset;
      end = start + c.size;
    } else if (c.varIndex < values) {
      start = (*starts)[c.varIndex];
      end = (*starts)[c.varIndex + 1];
    } else {
      f.null = true;
      continue;
    }
    if (start < countSize || end < start || end > maskAt) return std::nullopt;
    f.bytes = row.mid(start, end - start);
  }
  return fields;
}
