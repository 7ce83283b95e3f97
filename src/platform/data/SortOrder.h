#pragma once

#include <QCollatorSortKey>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// One term of a sort order as written: a field name and its direction.
struct TSortTerm {
  QString field;
  bool descending = false;
};

// Parses "Name_GOST ASC", "ID_GOST ASC; Nomer_Izmeneniya ASC", "Name_GOST DESC, X":
// terms separated by ";" or ",", each a name and an optional ASC or DESC. Throws
// EDatabaseError for a direction that is neither.
std::vector<TSortTerm> ParseSortTerms(const QString& text);

// The order of a data set's records: terms resolved to stored columns, with a sort key per
// record and column computed once (Russian collation, case-insensitive, for text; Null
// first, then empty text, then values), so comparing two records compares keys only.
class TSortOrder {
 public:
  // Reads the value of a record's column.
  using ValueOf = std::function<const QVariant&(int record, int column)>;

  // Sets the terms as (column, descending); keys already computed for a column are kept.
  void SetTerms(std::vector<std::pair<int, bool>> terms);
  // True when no term is set (table order).
  bool IsEmpty() const { return terms_.empty(); }
  // The first term's column, or -1.
  int FirstColumn() const { return terms_.empty() ? -1 : terms_.front().first; }
  // Drops every key (the records were read again).
  void Reset() { keys_.clear(); }
  // Computes the keys the terms need for records [0, count) that lack one.
  void EnsureKeys(int count, const ValueOf& value);
  // Recomputes the keys of one record after its values changed.
  void UpdateRecord(int record, const ValueOf& value);
  // Strict order of records `a` and `b` (ties broken by table order).
  bool Less(int a, int b) const;
  // The run of `order` (sorted by this order) whose first-term value equals `value`, as
  // [first, last) positions: a binary search, for the master restriction.
  std::pair<size_t, size_t> EqualRangeFirst(const std::vector<int>& order, const QVariant& value) const;

 private:
  struct Key {
    quint8 rank = 0;  // 0 Null, 1 empty text, 2 a value
    qint64 number = 0;
    std::optional<QCollatorSortKey> text;
  };
  static Key MakeKey(const QVariant& value);
  static int Compare(const Key& a, const Key& b);

  std::vector<std::pair<int, bool>> terms_;
  std::unordered_map<int, std::vector<Key>> keys_;
};
