/*
 * Turns a written sort order into terms and compares records through precomputed keys.
 * ParseSortTerms yields field names; SetTerms takes them once they are resolved to column numbers.
 * EnsureKeys must then cover the records in play, because Less and EqualRangeFirst read the keys
 * by record number without computing any. Keys are held per column, so one column's keys serve
 * whichever terms name it.
 */
#include "SortOrder.h"

#include "Exceptions.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace {
QCollator& RussianCollator() {
  static QCollator collator = [] {
    QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    return c;
  }();
  return collator;
}
}  // namespace

std::vector<TSortTerm> ParseSortTerms(const QString& text) {
  std::vector<TSortTerm> terms;
  static const QRegularExpression separators(QStringLiteral("[;,]"));
  for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
    const QStringList words = part.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A part of blanks alone is skipped like an empty one, so "A DESC; ,B" gives A descending and
    // B ascending.
    if (words.isEmpty()) continue;
    TSortTerm term{words.first(), false};
    if (words.size() > 2) throw EDatabaseError(QStringLiteral("Invalid sort order '%1'").arg(part.trimmed()));
    if (words.size() == 2) {
      if (words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) term.descending = true;
      else if (words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
        throw EDatabaseError(QStringLiteral("Invalid sort direction '%1'").arg(words[1]));
    }
    terms.push_back(term);
  }
  return terms;
}

void TSortOrder::SetTerms(std::vector<std::pair<int, bool>> terms) { terms_ = std::move(terms); }

// The rank settles Null and empty text without the collator. The default branch reads the value as
// a whole number.
TSortOrder::Key TSortOrder::MakeKey(const QVariant& value) {
  Key key;
  if (!value.isValid()) return key;
  switch (value.metaType().id()) {
    case QMetaType::QString: {
      const QString s = value.toString();
      if (s.isEmpty()) {
        key.rank = 1;
        return key;
      }
      key.rank = 2;
      key.text = RussianCollator().sortKey(s);
      return key;
    }
    case QMetaType::QDateTime:
      key.rank = 2;
      key.number = value.toDateTime().toMSecsSinceEpoch();
      return key;
    default:
      key.rank = 2;
      key.number = value.toLongLong();
      return key;
  }
}

void TSortOrder::EnsureKeys(int count, const ValueOf& value) {
  for (const auto& [column, descending] : terms_) {
    auto& keys = keys_[column];
    // Starts at the first record without a key, so with 100 keys and a count of 103 only records
    // 100 to 102 are computed.
    for (int r = int(keys.size()); r < count; ++r) keys.push_back(MakeKey(value(r, column)));
  }
}

void TSortOrder::UpdateRecord(int record, const ValueOf& value) {
  for (auto& [column, keys] : keys_) {
    // A record past the end of a column's keys is left alone, since filling it here would leave a
    // gap; EnsureKeys reaches it later.
    if (record < int(keys.size())) keys[record] = MakeKey(value(record, column));
    else if (record == int(keys.size())) keys.push_back(MakeKey(value(record, column)));
  }
}

int TSortOrder::Compare(const Key& a, const Key& b) {
  if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
  if (a.rank < 2) return 0;
  if (a.text && b.text) return a.text->compare(*b.text);
  if (a.text || b.text) return a.text ? 1 : -1;  // numbers before text in a mixed column
  return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

// The first term that differs decides. Descending flips the whole comparison, so Null (rank 0)
// goes after values there, while ties still go by ascending record number.
bool TSortOrder::Less(int a, int b) const {
  for (const auto& [column, descending] : terms_) {
    const auto& keys = keys_.at(column);
    const int c = Compare(keys[a], keys[b]);
    if (c != 0) return descending ? c > 0 : c < 0;
  }
  return a < b;
}

// Needs at least one term, and keys for each record in the order. If the order 2, 0, 1 has
// first-term keys 5, 7, 7, then probing 7 gives [1, 3) and probing the absent 6 gives the empty
// run [1, 1).
std::pair<size_t, size_t> TSortOrder::EqualRangeFirst(const std::vector<int>& order, const QVariant& value) const {
  const auto& [column, descending] = terms_.front();
  const auto& keys = keys_.at(column);
  const Key probe = MakeKey(value);
  auto before = [&](int record, const Key& k) {
    const int c = Compare(keys[record], k);
    return descending ? c > 0 : c < 0;
  };
  auto after = [&](const Key& k, int record) {
    const int c = Compare(keys[record], k);
    return descending ? c < 0 : c > 0;
  };
  const auto lo = std::lower_bound(order.begin(), order.end(), probe, before);
  const auto hi = std::upper_bound(lo, order.end(), probe, after);
  return {size_t(lo - order.begin()), size_t(hi - order.begin())};
}
