#include "SortOrder.h"

#include "Exceptions.h"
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

namespace {
// The most threads that sharing out the sort work of one data set takes: the other data
// sets of a window are read at the same time.
constexpr size_t kMostThreads = 4;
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

TSortOrder::Key TSortOrder::MakeKey(const QVariant& value) {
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
  const QString s = StoredText(value);
  if (s.isEmpty()) {
    key.rank = 1;
    return key;
  }
  key.rank = 2;
  key.text = RussianCollator().sortKey(s);
  return key;
}

void TSortOrder::MakeTextual(Column& column, const ValueOf& value, int index) {
  column.textual = true;
  column.keys.clear();
  for (int r = 0; r < int(column.ordinals.size()); ++r) column.keys.push_back(MakeKey(value(r, index)));
  column.ordinalsCurrent = false;
}

std::vector<TSortOrder::Key> TSortOrder::MakeKeys(int first, int count, int column, const ValueOf& value) {
  // Text is collated slowly: many records share the work out among a few threads.
  constexpr int kChunk = 8192;
  std::vector<Key> keys(size_t(std::max(0, count - first)));
  const int chunks = (int(keys.size()) + kChunk - 1) / kChunk;
  RunInParallel(
      size_t(chunks),
      [&](size_t chunk) {
        const int from = first + int(chunk) * kChunk, to = std::min(count, from + kChunk);
        for (int r = from; r < to; ++r) keys[size_t(r - first)] = MakeKey(value(r, column));
      },
      kMostThreads);
  return keys;
}

void TSortOrder::EnsureKeys(int count, const ValueOf& value) {
  for (const TSortColumn& term : terms_) {
    const int index = term.column;
    Column& column = columns_[index];
    const int first = int(column.ordinals.size());
    std::vector<Key> keys = MakeKeys(first, count, index, value);
    for (int r = first; r < count; ++r) {
      Key key = std::move(keys[size_t(r - first)]);
      if (!column.textual && key.text) {
        MakeTextual(column, value, index);
      }
      if (column.textual) {
        column.keys.push_back(std::move(key));
        column.ordinals.push_back(0);
        column.ordinalsCurrent = false;
      } else {
        column.ordinals.push_back(Ordinal(key));
      }
    }
  }
}

void TSortOrder::NumberOrdinals(Column& column) {
  std::vector<int> records(column.keys.size());
  for (int r = 0; r < int(records.size()); ++r) records[size_t(r)] = r;
  // Comparing collation keys reads memory at random: many records share it out.
  SortInParallel(
      records, [&](int a, int b) { return Compare(column.keys[size_t(a)], column.keys[size_t(b)]) < 0; }, kMostThreads);
  qint64 ordinal = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i > 0 && Compare(column.keys[size_t(records[i - 1])], column.keys[size_t(records[i])]) != 0) ++ordinal;
    column.ordinals[size_t(records[i])] = ordinal;
  }
  column.ordinalsCurrent = true;
}

void TSortOrder::PrepareFullSort(int count, const ValueOf& value) {
  EnsureKeys(count, value);
  for (const TSortColumn& term : terms_) {
    Column& column = columns_[term.column];
    if (column.textual && !column.ordinalsCurrent) NumberOrdinals(column);
  }
}

void TSortOrder::UpdateRecord(int record, const ValueOf& value) {
  for (auto& [index, column] : columns_) {
    const size_t r = size_t(record);
    if (r > column.ordinals.size()) continue;
    Key key = MakeKey(value(record, index));
    if (!column.textual && key.text) MakeTextual(column, value, index);
    if (r == column.ordinals.size()) {
      column.ordinals.push_back(0);
      if (column.textual) column.keys.emplace_back();
    }
    if (column.textual) {
      column.keys[r] = std::move(key);
      column.ordinalsCurrent = false;
    } else {
      column.ordinals[r] = Ordinal(key);
    }
  }
}

int TSortOrder::Compare(const Key& a, const Key& b) {
  if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
  if (a.rank < 2) return 0;
  if (a.text && b.text) return a.text->compare(*b.text);
  if (a.text || b.text) return a.text ? 1 : -1;  // numbers before text in a mixed column
  return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

int TSortOrder::CompareRecords(const Column& column, int a, int b) {
  if (!column.textual || column.ordinalsCurrent) {
    const qint64 x = column.ordinals[size_t(a)], y = column.ordinals[size_t(b)];
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return Compare(column.keys[size_t(a)], column.keys[size_t(b)]);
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
  const Key probe = MakeKey(value);
  auto compare = [&](int record) {
    if (column->textual) return Compare(column->keys[size_t(record)], probe);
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
  const Key probe = MakeKey(value);
  if (probe.text) return std::nullopt;
  return Ordinal(probe);
}
