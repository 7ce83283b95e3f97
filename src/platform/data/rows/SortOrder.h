#pragma once

#include "KeyRuns.h"
#include "SortColumn.h"
#include "StoredColumn.h"

#include <QString>
#include <QVariant>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

// One term of a sort order as written: a field name and its direction.
struct TSortTerm {
  QString field;
  bool descending = false;
};

// Turns `records` round by runs, `runStarts` holding 1 at each position where a run starts
// (and at 0): the runs come in the opposite order, the records of each in the order they
// were; `runStarts` then marks the runs of the turned records.
void TurnRunsRound(std::vector<int>& records, std::vector<quint8>& runStarts);

// Parses "Name_GOST ASC", "ID_GOST ASC; Nomer_Izmeneniya ASC", "Name_GOST DESC, X":
// terms separated by ";" or ",", each a name and an optional ASC or DESC. Throws
// EDatabaseError for a direction that is neither.
std::vector<TSortTerm> ParseSortTerms(const QString& text);

// The order of a data set's records: terms resolved to stored columns, with a sort key per
// record and column computed once (for text the Russian collation's key, as bytes; Null
// first, then empty text, then values; numbers and dates before text, and a value no field
// kind holds, such as a fraction or a blob, as its stored text), so comparing two records
// compares keys only.
// A full sort compares ordinals: one integer per record and column that orders as its key
// (the number itself where a column holds no text), so it reads two integers per term; the
// ordinals of text come from one sort of its keys' bytes.
class TSortOrder {
 public:
  // The columns the records' values are read from, by their index.
  using Columns = std::vector<TStoredColumn>;

  TSortOrder() = default;
  // Moving keeps the resolved terms valid (the keys stay where they are); a copy would not.
  TSortOrder(TSortOrder&&) = default;
  TSortOrder& operator=(TSortOrder&&) = default;
  TSortOrder(const TSortOrder&) = delete;
  TSortOrder& operator=(const TSortOrder&) = delete;

  // Sets the terms; keys already computed for a column are kept.
  void SetTerms(TSortColumns terms);
  // True when no term is set (table order).
  bool IsEmpty() const { return terms_.empty(); }
  // The terms set.
  const TSortColumns& Terms() const { return terms_; }
  // The first term's column, or -1.
  int FirstColumn() const { return terms_.empty() ? -1 : terms_.front().column; }
  // Drops every key, keeping the terms.
  void Reset();
  // Computes the keys the terms need for records [0, count) that lack one.
  void EnsureKeys(int count, const Columns& values);
  // EnsureKeys, then brings the ordinals of the terms' columns up to date, for sorting all records.
  void PrepareFullSort(int count, const Columns& values);
  // Recomputes the keys of one record after its values changed.
  void UpdateRecord(int record, const Columns& values);
  // Sorts `records` into this order; after PrepareFullSort it sorts the records' ordinals
  // beside them, reading memory in order rather than at random. Given `firstTermRuns`, it
  // sets it, when the first term is a number, to where each of its values runs in the
  // sorted records, made from the sorted ordinals at the cost of one pass over them.
  void Sort(std::vector<int>& records, std::optional<TKeyRuns>* firstTermRuns = nullptr) const;
  // Given `records` sorted into exactly the opposite of this order (every term's direction
  // turned, ties still in table order), sorts them into this order in time in proportion
  // to them, its checks shared among the cores, sets `runStarts` as TurnRunsRound does and
  // returns true; returns false, leaving them, when they are not so sorted. The records
  // have their keys (PrepareFullSort).
  bool SortFromOpposite(std::vector<int>& records, std::vector<quint8>& runStarts) const;
  // Strict order of records `a` and `b` (ties broken by table order).
  bool Less(int a, int b) const;
  // The run of `order` (sorted by this order) whose first-term value equals `value`, as
  // [first, last) positions: a binary search, for the master restriction.
  std::pair<size_t, size_t> EqualRangeFirst(const std::vector<int>& order, const QVariant& value) const;
  // When the first term's column holds no text, its ordinal for `record`, which has its
  // keys; nothing otherwise.
  std::optional<qint64> FirstOrdinal(int record) const;
  // When the first term's column holds no text, the ordinal `value` would have in it, if
  // `value` is no text either; nothing otherwise.
  std::optional<qint64> FirstOrdinalOf(const QVariant& value) const;

 private:
  // The key of one value. Text has a collation key (AppendRussianKey) in the bytes of its
  // column's keys, at `number`, of `length` bytes.
  struct Key {
    qint64 number = 0;
    quint32 length = 0;
    quint8 rank = 0;  // 0 Null, 1 empty text, 2 a value
    bool text = false;
  };
  // The keys of one column. A column without text keeps only its ordinals, which are its
  // keys; a column with text keeps its keys and ordinals derived from them by one sort.
  struct Column {
    bool textual = false;
    std::vector<Key> keys;          // textual columns only
    std::vector<quint8> keyBytes;   // the collation keys of the text of `keys`, one after another
    std::vector<qint64> ordinals;   // per record
    bool ordinalsCurrent = true;    // textual: the ordinals follow the keys
  };
  // Keys of consecutive records and the bytes of their text's keys.
  struct Keys {
    std::vector<Key> keys;
    std::vector<quint8> bytes;
  };
  // The key of `value`, a text's collation key appended to `bytes`.
  static Key MakeKey(const QVariant& value, std::vector<quint8>& bytes);
  // The key of text, its collation key appended to `bytes`.
  static Key TextKey(QStringView text, std::vector<quint8>& bytes);
  // The keys of records [first, count) in `column`, made on several threads when there are many.
  static Keys MakeKeys(int first, int count, int column, const Columns& values);
  // Compares keys whose text's keys lie in `aBytes` and `bBytes`.
  static int Compare(const Key& a, const quint8* aBytes, const Key& b, const quint8* bBytes);
  // The ordinal of a key in a column without text.
  static qint64 Ordinal(const Key& key) { return key.rank == 2 ? key.number : std::numeric_limits<qint64>::min() + key.rank; }
  static void MakeTextual(Column& column, const Columns& values, int column_);
  // Appends to a column without text the ordinals of records up to `count` from `source`;
  // false, appending none, when one of them holds text.
  static bool AppendOrdinals(Column& column, int count, const TStoredColumn& source);
  // Appends keys made for the records that follow the last of `column`'s.
  static void AppendKeys(Column& column, Keys made);
  // Appends `bytes` to `into`, moving the text keys of [first, last), whose text's keys lie
  // in `bytes`, to where they now lie.
  static void MoveKeyBytes(const std::vector<quint8>& bytes, std::vector<quint8>& into, Key* first, Key* last);
  static void NumberOrdinals(Column& column);
  static int CompareRecords(const Column& column, int a, int b);
  // The order of records `a` and `b` by the terms alone: below 0, 0 for equal keys, above 0.
  int CompareTerms(int a, int b) const;

  TSortColumns terms_;
  std::unordered_map<int, Column> columns_;
  std::vector<std::pair<const Column*, bool>> resolved_;  // the terms' columns, for Less
};
