#pragma once

#include "JetSource.h"

#include <QString>
#include <QStringList>
#include <QHash>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

// A value of the old card index that the import does not pass over in silence: too long
// for its field, a date outside 1753 to 9999 or no date at all, a key held twice or
// missing, a key that names no row.
struct TImportWarning {
  QString table;
  QString row;      // "key 17" in the keyed tables, "row 5 (ID_GOST 17)" in the two lists
  QString column;
  QString value;    // as read: 'text', a date, a number, or Null
  QString problem;  // what is wrong, and what the import does about it
  // "GOST, key 17, Name_GOST = 'ГОСТ …': longer than 20 characters (27); written whole"
  QString Line() const;
};

// The rows of one table of the card index as they are to be written: the declared fields
// by name, and per row a value for each (Null an invalid QVariant, dates QDateTime).
struct TImportTable {
  QString name;
  QStringList columns;
  QVector<QVariantList> rows;
};

// Takes the next rows of a table to be written; they are valid only during the call.
using TImportBatch = std::function<void(const TImportTable& rows)>;

// What the import keeps of a table from its reading for the checks to its reading for the
// writing: where its fields are, how many rows it has, and the keys it gave anew.
struct TJetTableRead {
  QString name;
  QString sourceName;
  QStringList columns;
  QVector<qsizetype> fieldColumn;  // the source column of each field
  qsizetype rows = 0;
  qsizetype keyField = -1;         // the field of the table's own key, -1 when the store gives it
  std::vector<qint64> keys;        // of each row, after the checks, kNoKey for none
  QHash<qsizetype, qint64> newKeys;  // the rows given a new key

  static constexpr qint64 kNoKey = std::numeric_limits<qint64>::min();
};

// The six tables of an old card index read from a Jet source and checked for a new one:
// every key kept, every value kept whole. Reads the source once to check it, when made,
// holding only the keys of its rows, and once more for each Stream; writes nothing.
class TJetImport {
 public:
  // Tells one line of progress.
  using TProgress = std::function<void(const QString& line)>;

  // Reads and checks the six tables of `source`, telling `progress` a line per table read.
  // Throws EDatabaseError in one line when a table or a declared column is missing or of
  // a kind its field cannot hold, and whatever the source throws for a file it cannot read.
  // The import keeps `source` for Stream.
  TJetImport(std::shared_ptr<const TJetSource> source, const TProgress& progress);
  // The same for a `source` that the caller keeps for as long as the import lives.
  TJetImport(const TJetSource& source, const TProgress& progress);
  TJetImport(const TJetSource&& source, const TProgress& progress) = delete;

  // Reads the six tables again, in the order of the table definitions, and hands `write`
  // their rows as they are to be written, a batch at a time (an empty one for an empty
  // table). A second row with a key already taken, or a row without a key, is given a new
  // key after the largest one (and warned of); a key that names no row is kept as it is.
  // Throws what the source throws, and EDatabaseError when the file no longer holds the
  // rows the checks read.
  void Stream(const TImportBatch& write) const;
  // The warnings, table by table in row order; the import should go on only when the
  // user has accepted them.
  const QVector<TImportWarning>& Warnings() const { return warnings_; }
  // Columns of the old tables that are no field of the card index and are not imported.
  const QStringList& Notices() const { return notices_; }

 private:
  std::shared_ptr<const TJetSource> owned_;
  const TJetSource* source_;
  QVector<TJetTableRead> tables_;
  QVector<TImportWarning> warnings_;
  QStringList notices_;
};
