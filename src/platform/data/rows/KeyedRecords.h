#pragma once

#include <QtGlobal>
#include <vector>

// A record with a key of bytes that lies elsewhere (a collation key: no byte 0 but its
// last), and the key's first bytes beside it, so that sorting mostly reads these.
struct TKeyedRecord {
  quint64 head[2] = {0, 0};  // bytes [depth, depth + 16) of the key, big-endian, 0 past its end
  const quint8* key = nullptr;
  quint32 length = 0;
  int record = 0;
};

// Sorts `keyed` by their keys as memcmp orders them, a key that begins another first;
// records with equal keys come in no set order. The work is shared among up to `threads`
// threads when there are many.
void SortKeyedRecords(std::vector<TKeyedRecord>& keyed, size_t threads);

// True when the keys of `a` and `b` are equal.
bool SameKey(const TKeyedRecord& a, const TKeyedRecord& b);
