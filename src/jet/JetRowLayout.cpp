#include "JetRowLayout.h"

#include <algorithm>

TJetRowCracker::TJetRowCracker(const TJetTableDef& def, bool jet4)
    : def_(def), jet4_(jet4),
      variable_(std::any_of(def.columns.begin(), def.columns.end(), [](const TJetColumnDef& c) { return !c.fixed; })),
      fields_(def.columns.size()) {}

// Jet 4 keeps a two-byte start per value, counted back from before the null mask.
bool TJetRowCracker::Jet4Starts(QByteArrayView row, int mask) {
  const int countAt = int(row.size()) - mask - 2;
  if (countAt < 2) return false;
  const int values = static_cast<int>(JetWord(row, countAt));
  if (countAt - 2 * (values + 1) < 2) return false;
  starts_.resize(values + 1);
  for (int i = 0; i <= values; ++i) starts_[i] = static_cast<int>(JetWord(row, countAt - 2 - 2 * i));
  return true;
}

// Jet 3 keeps a one-byte start per value and, before the count, one byte per 256 bytes of
// row naming the first value that starts past each such boundary.
bool TJetRowCracker::Jet3Starts(QByteArrayView row, int mask) {
  const int length = int(row.size());
  const int countAt = length - mask - 1;
  if (countAt < 1) return false;
  const int values = static_cast<int>(JetByte(row, countAt));
  int jumps = (length - 1) / 256;
  const int last = countAt - jumps - 1;  // the start of the first value
  if (last - values < 1) return false;
  if ((last - values) / 256 < jumps) --jumps;  // the last jump entry is only filler
  starts_.resize(values + 1);
  int used = 0;
  for (int i = 0; i <= values; ++i) {
    while (used < jumps && i == static_cast<int>(JetByte(row, countAt - 1 - used))) ++used;
    starts_[i] = static_cast<int>(JetByte(row, last - i)) + 256 * used;
  }
  return true;
}

const QVector<TJetField>* TJetRowCracker::Crack(QByteArrayView row) {
  const int countSize = jet4_ ? 2 : 1;
  if (row.size() < countSize) return nullptr;
  const int columns = static_cast<int>(jet4_ ? JetWord(row, 0) : JetByte(row, 0));
  const int mask = (columns + 7) / 8;
  const int maskAt = int(row.size()) - mask;
  if (maskAt < countSize) return nullptr;
  if (!variable_) starts_.fill(0, 1);
  else if (!(jet4_ ? Jet4Starts(row, mask) : Jet3Starts(row, mask))) return nullptr;
  const int values = int(starts_.size()) - 1;
  for (qsizetype i = 0; i < def_.columns.size(); ++i) {
    const TJetColumnDef& c = def_.columns[i];
    TJetField& f = fields_[i];
    f = TJetField();
    if (c.number >= columns) continue;
    f.null = !(JetByte(row, maskAt + c.number / 8) & (1u << (c.number % 8)));
    if (c.type == kJetBoolean || f.null) continue;
    int start = 0, end = 0;
    if (c.fixed) {
      start = countSize + c.fixedOffset;
      end = start + c.size;
    } else if (c.varIndex < values) {
      start = starts_[c.varIndex];
      end = starts_[c.varIndex + 1];
    } else {
      f.null = true;
      continue;
    }
    if (start < countSize || end < start || end > maskAt) return nullptr;
    f.bytes = row.sliced(start, end - start);
  }
  return &fields_;
}
