#pragma once

#include "JetSource.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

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

// The six tables of an old card index read from a Jet source and made ready for a new one:
// every key kept, every value kept whole. Reads everything once, when made; writes nothing.
class TJetImport {
 public:
  // Tells one line of progress.
  using TProgress = std::function<void(const QString& line)>;

  // Reads and checks the six tables of `source`, telling `progress` a line per table read.
  // Throws EDatabaseError in one line when a table or a declared column is missing or of
  // a kind its field cannot hold, and whatever the source throws for a file it cannot read.
  TJetImport(const TJetSource& source, const TProgress& progress);

  // The six tables in the order of the table definitions. A second row with a key already
  // taken, or a row without a key, is given a new key after the largest one (and warned
  // of); a key that names no row is kept as it is.
  const QVector<TImportTable>& Tables() const { return tables_; }
  // The warnings, table by table in row order; the import should go on only when the
  // user has accepted them.
  const QVector<TImportWarning>& Warnings() const { return warnings_; }
  // Columns of the old tables that are no field of the card index and are not imported.
  const QStringList& Notices() const { return notices_; }

 private:
  QVector<TImportTable> tables_;
  QVector<TImportWarning> warnings_;
  QStringList notices_;
};
