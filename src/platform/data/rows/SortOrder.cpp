#include "SortOrder.h"

#include "ByteText.h"
#include "Exceptions.h"
#include "KeyedRecords.h"
#include "ValueEquality.h"
#include "PackedRecords.h"
#include "RunInParallel.h"
#include "RussianCollation.h"
#include "SortInParallel.h"
#include "Wording.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
// The most threads that sharing out the sort work of one data set takes: the other data
// sets of a window are read at the same time, each on a core of its own, and the sort
// keys of the largest table still take long after the others are read.
constexpr size_t kMostThreads = 8;
}  // namespace

std::vector<TSortTerm> ParseSortTerms(const QString& text) {
  std::vector<TSortTerm> terms;
  static const QRegularExpression separators(QStringLiteral("[;,]"));
  for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
    const QStringList words = part.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) continue;
    TSortTerm term{words.first(), false};
    if (words.size() > 2) throw EDatabaseError(Worded("Invalid sort order '%1'", "Неверный порядок сортировки «%1»").arg(part.trimmed()));
    if (words.size() == 2) {
      if (words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) term.descending = true;
      else if (words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
        throw EDatabaseError(Worded("Invalid sort direction '%1'", "Неверное направление сортировки «%1»").arg(words[1]));
    }
    terms.push_back(term);
  }
  return terms;
}

void TSortOrder::SetTerms(TSortColumns terms) {
  terms_ = std::move(terms);
  resolved_.clear();
  for (const TSortColumn& term : terms_) resolved_.emplace_back(&columns_[term.column], term.descending);
}

void TSortOrder::Reset() {
  // The entries stay, so the resolved terms stay valid.
  for (auto& [index, column] : columns_) column = Column();
}

TSortOrder::Key TSortOrder::MakeKey(const QVariant& value, std::vector<quint8>& bytes) {
  Key key;
  if (!value.isValid()) return key;
  switch (value.typeId()) {
    case QMetaType::QDateTime:
      key.rank = 2;
      key.number = value.toDateTime().toMSecsSinceEpoch();
      return key;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      key.rank = 2;
      key.number = value.toLongLong();
      return key;
    default: break;
  }
  // Text, and any value no field kind holds (a fraction, a blob), by its stored text.
  return TextKey(StoredText(value), bytes);
}

TSortOrder::Key TSortOrder::TextKey(QStringView text, std::vector<quint8>& bytes) {
  Key key;
  if (text.isEmpty()) {
    key.rank = 1;
    return key;
  }
  key.rank = 2;
  key.text = true;
  key.number = qint64(bytes.size());
  AppendRussianKey(text, bytes);
  key.length = quint32(bytes.size() - size_t(key.number));
  return key;
}

void TSortOrder::MakeTextual(Column& column, const Columns& values, int index) {
  column.textual = true;
  column.keys.clear();
  column.keyBytes.clear();
  for (int r = 0; r < int(column.ordinals.size()); ++r) column.keys.push_back(MakeKey(values[size_t(index)].Value(r), column.keyBytes));
  column.ordinalsCurrent = false;
}

void TSortOrder::AppendKeys(Column& column, Keys made) {
  if (column.keys.empty()) {
    column.keys = std::move(made.keys);
    column.keyBytes = std::move(made.bytes);
    return;
  }
  MoveKeyBytes(made.bytes, column.keyBytes, made.keys.data(), made.keys.data() + made.keys.size());
  column.keys.insert(column.keys.end(), made.keys.begin(), made.keys.end());
}

void TSortOrder::MoveKeyBytes(const std::vector<quint8>& bytes, std::vector<quint8>& into, Key* first, Key* last) {
  const qint64 at = qint64(into.size());
  into.insert(into.end(), bytes.begin(), bytes.end());
  for (Key* key = first; key != last; ++key)
    if (key->text) key->number += at;
}

TSortOrder::Keys TSortOrder::MakeKeys(int first, int count, int column, const Columns& values) {
  // Text is collated slowly: many records share the work out among a few threads, each
  // chunk's text keys made apart and then put one after another.
  constexpr int kChunk = 8192;
  Keys made;
  made.keys.resize(size_t(std::max(0, count - first)));
  std::vector<std::vector<quint8>> bytes(size_t((made.keys.size() + kChunk - 1) / kChunk));
  const TStoredColumn& source = values[size_t(column)];
  RunInParallel(
      bytes.size(),
      [&](size_t chunk) {
        const int from = first + int(chunk) * kChunk, to = std::min(count, from + kChunk);
        QString text;  // byte text decoded, reused from record to record
        for (int r = from; r < to; ++r) {
          Key& key = made.keys[size_t(r - first)];
          size_t size = 0;
          qint64 number = 0;
          if (source.Integer(r, number)) key = {.number = number, .rank = 2};
          else if (const quint8* byteText = source.ByteText(r, size)) {
            bytetext::DecodeOver(byteText, size, text);
            key = TextKey(text, bytes[chunk]);
          } else {
            key = MakeKey(source.Value(r), bytes[chunk]);
          }
        }
      },
      kMostThreads);
  if (bytes.size() == 1) made.bytes = std::move(bytes.front());
  if (bytes.size() <= 1) return made;
  size_t total = 0;
  for (const std::vector<quint8>& chunk : bytes) total += chunk.size();
  made.bytes.reserve(total);
  for (size_t chunk = 0; chunk < bytes.size(); ++chunk) {
    Key* const keys = made.keys.data();
    MoveKeyBytes(bytes[chunk], made.bytes, keys + chunk * kChunk, keys + std::min(made.keys.size(), (chunk + 1) * kChunk));
  }
  return made;
}

bool TSortOrder::AppendOrdinals(Column& column, int count, const TStoredColumn& source) {
  // Integers are their own ordinals, read on a few threads when there are many.
  constexpr int kChunk = 65536;
  const int first = int(column.ordinals.size());
  column.ordinals.resize(size_t(count));
  std::atomic<bool> text{false};
  RunInParallel(
      size_t((count - first + kChunk - 1) / kChunk),
      [&](size_t chunk) {
        std::vector<quint8> bytes;  // of no text: a text ends the reading
        const int from = first + int(chunk) * kChunk, to = std::min(count, from + kChunk);
        for (int r = from; r < to && !text; ++r) {
          qint64& ordinal = column.ordinals[size_t(r)];
          if (source.Integer(r, ordinal)) continue;
          const Key key = MakeKey(source.Value(r), bytes);
          if (key.text) text = true;
          ordinal = Ordinal(key);
        }
      },
      kMostThreads);
  if (text) column.ordinals.resize(size_t(first));
  return !text;
}

void TSortOrder::EnsureKeys(int count, const Columns& values) {
  for (const TSortColumn& term : terms_) {
    const int index = term.column;
    Column& column = columns_[index];
    const int first = int(column.ordinals.size());
    if (first >= count) continue;
    if (!column.textual && AppendOrdinals(column, count, values[size_t(index)])) continue;
    Keys made = MakeKeys(first, count, index, values);
    // A column becomes textual at its first text, and its earlier records get keys then.
    if (!column.textual && std::any_of(made.keys.begin(), made.keys.end(), [](const Key& k) { return k.text; }))
      MakeTextual(column, values, index);
    AppendKeys(column, std::move(made));
    column.ordinals.resize(size_t(count), 0);
    column.ordinalsCurrent = false;
  }
}

void TSortOrder::NumberOrdinals(Column& column) {
  // Values that are not text (Null, empty text, numbers) come first and are few; the texts
  // follow, sorted by the bytes of their keys.
  std::vector<int> others;
  std::vector<TKeyedRecord> texts;
  texts.reserve(column.keys.size());
  const quint8* bytes = column.keyBytes.data();
  for (int r = 0; r < int(column.keys.size()); ++r) {
    const Key& key = column.keys[size_t(r)];
    if (key.text) texts.push_back({{}, bytes + key.number, key.length, r});
    else others.push_back(r);
  }
  const auto compare = [&](int a, int b) { return Compare(column.keys[size_t(a)], bytes, column.keys[size_t(b)], bytes); };
  std::sort(others.begin(), others.end(), [&](int a, int b) { return compare(a, b) < 0; });
  SortKeyedRecords(texts, kMostThreads);
  qint64 ordinal = 0;
  for (size_t i = 0; i < others.size(); ++i) {
    if (i > 0 && compare(others[i - 1], others[i]) != 0) ++ordinal;
    column.ordinals[size_t(others[i])] = ordinal;
  }
  if (!others.empty()) ++ordinal;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0 && !SameKey(texts[i - 1], texts[i])) ++ordinal;
    column.ordinals[size_t(texts[i].record)] = ordinal;
  }
  column.ordinalsCurrent = true;
}

void TSortOrder::PrepareFullSort(int count, const Columns& values) {
  EnsureKeys(count, values);
  for (const TSortColumn& term : terms_) {
    Column& column = columns_[term.column];
    if (column.textual && !column.ordinalsCurrent) NumberOrdinals(column);
  }
}

void TSortOrder::UpdateRecord(int record, const Columns& values) {
  for (auto& [index, column] : columns_) {
    const size_t r = size_t(record);
    if (r > column.ordinals.size()) continue;
    std::vector<quint8> bytes;
    Key key = MakeKey(values[size_t(index)].Value(record), bytes);
    if (!column.textual && key.text) MakeTextual(column, values, index);
    if (r == column.ordinals.size()) {
      column.ordinals.push_back(0);
      if (column.textual) column.keys.emplace_back();
    }
    if (column.textual) {
      // The record's old key stays in the bytes, unused.
      MoveKeyBytes(bytes, column.keyBytes, &key, &key + 1);
      column.keys[r] = key;
      column.ordinalsCurrent = false;
    } else {
      column.ordinals[r] = Ordinal(key);
    }
  }
}

int TSortOrder::Compare(const Key& a, const quint8* aBytes, const Key& b, const quint8* bBytes) {
  if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
  if (a.rank < 2) return 0;
  if (a.text && b.text) {
    const int c = std::memcmp(aBytes + a.number, bBytes + b.number, std::min(a.length, b.length));
    if (c != 0) return c < 0 ? -1 : 1;
    return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
  }
  if (a.text || b.text) return a.text ? 1 : -1;  // numbers before text in a mixed column
  return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

int TSortOrder::CompareRecords(const Column& column, int a, int b) {
  if (!column.textual || column.ordinalsCurrent) {
    const qint64 x = column.ordinals[size_t(a)], y = column.ordinals[size_t(b)];
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return Compare(column.keys[size_t(a)], column.keyBytes.data(), column.keys[size_t(b)], column.keyBytes.data());
}

void TSortOrder::Sort(std::vector<int>& records, std::optional<TKeyRuns>* firstTermRuns) const {
  const bool packable = resolved_.size() <= 2 && std::all_of(resolved_.begin(), resolved_.end(), [](const auto& term) {
                          return !term.first->textual || term.first->ordinalsCurrent;
                        });
  if (!packable) {
    std::sort(records.begin(), records.end(), [this](int a, int b) { return Less(a, b); });
    return;
  }
  auto ordinal = [&](size_t term, int record) -> qint64 {
    if (term >= resolved_.size()) return 0;
    const qint64 x = resolved_[term].first->ordinals[size_t(record)];
    return resolved_[term].second ? ~x : x;
  };
  std::vector<TPackedRecord> packed;
  packed.reserve(records.size());
  for (int r : records) packed.push_back({ordinal(0, r), ordinal(1, r), r});
  SortPacked(packed);
  for (size_t i = 0; i < packed.size(); ++i) records[i] = packed[i].record;
  if (firstTermRuns && !resolved_.empty() && !resolved_.front().first->textual) {
    const bool descending = resolved_.front().second;
    firstTermRuns->emplace(packed.size(), [&](size_t at) { return descending ? ~packed[at].first : packed[at].first; });
  }
}

int TSortOrder::CompareTerms(int a, int b) const {
  for (const auto& [column, descending] : resolved_) {
    const int c = CompareRecords(*column, a, b);
    if (c != 0) return descending ? -c : c;
  }
  return 0;
}

bool TSortOrder::Less(int a, int b) const {
  const int c = CompareTerms(a, b);
  return c != 0 ? c < 0 : a < b;
}

void TurnRunsRound(std::vector<int>& records, std::vector<quint8>& runStarts) {
  // Each run is turned round, and then the whole: the runs come in the opposite order, and
  // the records of each as they were. A run [first, last) starts at n - last once turned.
  const size_t n = records.size();
  std::vector<quint8> turned(n, 0);
  for (size_t first = 0; first < n;) {
    size_t last = first + 1;
    while (last < n && !runStarts[last]) ++last;
    std::reverse(records.begin() + ptrdiff_t(first), records.begin() + ptrdiff_t(last));
    turned[n - last] = 1;
    first = last;
  }
  std::reverse(records.begin(), records.end());
  runStarts.swap(turned);
}

bool TSortOrder::SortFromOpposite(std::vector<int>& records, std::vector<quint8>& runStarts) const {
  // Reading the keys of neighbours at random is most of the cost: shares of the records
  // are checked at once. startsRun[i]: records[i] is the first of its keys' run.
  constexpr size_t kShare = 262144;  // a share worth waking a thread for
  const size_t n = records.size(), shares = (n + kShare - 1) / kShare;
  std::vector<quint8> startsRun(n, 1);
  std::atomic<bool> opposite{true};
  RunInParallel(shares, [&](size_t share) {
    for (size_t i = std::max<size_t>(1, share * kShare); i < std::min(n, (share + 1) * kShare); ++i) {
      const int c = CompareTerms(records[i - 1], records[i]);
      if (c < 0 || (c == 0 && records[i - 1] > records[i])) opposite = false;
      startsRun[i] = c != 0;
    }
  });
  if (!opposite) return false;
  TurnRunsRound(records, startsRun);
  runStarts.swap(startsRun);
  return true;
}

std::pair<size_t, size_t> TSortOrder::EqualRangeFirst(const std::vector<int>& order, const QVariant& value) const {
  const Column* column = resolved_.front().first;
  const bool descending = resolved_.front().second;
  std::vector<quint8> probeBytes;
  const Key probe = MakeKey(value, probeBytes);
  auto compare = [&](int record) {
    if (column->textual) return Compare(column->keys[size_t(record)], column->keyBytes.data(), probe, probeBytes.data());
    if (probe.text) return -1;  // numbers before text
    const qint64 x = column->ordinals[size_t(record)], y = Ordinal(probe);
    return x < y ? -1 : (x > y ? 1 : 0);
  };
  auto before = [&](int record, bool) { return descending ? compare(record) > 0 : compare(record) < 0; };
  auto after = [&](bool, int record) { return descending ? compare(record) < 0 : compare(record) > 0; };
  const auto lo = std::lower_bound(order.begin(), order.end(), true, before);
  // A run is short (a card's amendments): its end is sought in steps that double from its
  // start, so a move costs one search of the whole order, not two.
  size_t step = 1;
  auto bound = lo;
  while (bound != order.end() && !after(true, *bound)) {
    bound = size_t(order.end() - bound) > step ? bound + ptrdiff_t(step) : order.end();
    step *= 2;
  }
  const auto hi = std::upper_bound(bound - ptrdiff_t(std::min(step / 2, size_t(bound - lo))), bound, true, after);
  return {size_t(lo - order.begin()), size_t(hi - order.begin())};
}

std::optional<qint64> TSortOrder::FirstOrdinal(int record) const {
  if (resolved_.empty() || resolved_.front().first->textual) return std::nullopt;
  return resolved_.front().first->ordinals[size_t(record)];
}

std::optional<qint64> TSortOrder::FirstOrdinalOf(const QVariant& value) const {
  if (resolved_.empty() || resolved_.front().first->textual) return std::nullopt;
  std::vector<quint8> probeBytes;
  const Key probe = MakeKey(value, probeBytes);
  if (probe.text) return std::nullopt;
  return Ordinal(probe);
}
