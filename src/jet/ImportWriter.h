#pragma once

#include "JetImport.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

// How many rows of one table the old card index gave and how many the new one holds.
struct TImportCount {
  QString table;
  qsizetype read = 0;
  qsizetype written = 0;
};

// A card index that an import or a copy writes into: a store that can write. Every call
// throws EDatabaseError when the store refuses it.
class TImportTarget {
 public:
  virtual ~TImportTarget() = default;
  // The card index as messages name it.
  virtual QString Name() const = 0;
  // The rows `table` holds.
  virtual qsizetype RowCount(const QString& table) = 0;
  // Runs `work` in one transaction, committed when it returns and rolled back when it throws.
  virtual void InTransaction(const std::function<void()>& work) = 0;
  // Removes every row of `table`.
  virtual void Clear(const QString& table) = 0;
  // Appends the rows of `table`, every key as given; the table's counters then go on after
  // its largest key. A table may come in several batches, one call each.
  virtual void Append(const TImportTable& table) = 0;
};

// Throws EDatabaseError, naming the target and the table, when a table of the card index
// other than the status words holds rows: an import or a copy goes only into a new one.
void RefuseFilled(TImportTarget& target);

// The start of a write into `target`, within its transaction: refuses a card index that is
// not new (RefuseFilled) and removes the status words it came with, which the written ones
// replace.
void BeginImport(TImportTarget& target);

// Appends the rows of `table` to `target` (TImportTarget::Append); throws EDatabaseError
// naming the table when the store refuses them.
void AppendImported(TImportTarget& target, const TImportTable& table);

// Hands `write` the rows of the tables to be written, a batch at a time, each table in
// one run of batches and at least once.
using TImportStream = std::function<void(const TImportBatch& write)>;

// Writes the tables `tables` hands over into `target`, which holds no card, amendment,
// copy, department or OKS code yet, in one transaction, each batch as it comes: every key
// as given, so the counters go on after the largest; the status words the new card index
// came with give way to the given ones. Returns, per table, the rows given and the rows the
// table holds afterwards. Throws EDatabaseError (naming the table for a failed write) when
// the card index is not empty or the writing fails, and what `tables` throws; nothing is
// written then.
QVector<TImportCount> WriteImport(TImportTarget& target, const TImportStream& tables);

// WriteImport of `tables`, each whole.
QVector<TImportCount> WriteImport(TImportTarget& target, const QVector<TImportTable>& tables);

// The column an import's entry in the table of changes names its old file by.
inline const QString kImportSourceColumn = QStringLiteral("Istochnik");

// The table of changes holding the one entry an import writes beside the rows it brings
// (into the same transaction, by WriteImport): the card index was filled, by `account` on
// this workstation now, from the old database file `oldFile` (by its absolute path, in
// kImportSourceColumn).
TImportTable ImportHistoryEntry(const QString& oldFile, const QString& account);

// The tables of `import`, read again from `oldFile` on a thread of their own while the
// batches read are written, then the ImportHistoryEntry naming it and `account`.
TImportStream ImportedTables(const TJetImport& import, const QString& oldFile, const QString& account);

// The SQLite card index file at `dbPath` as a target, open until destroyed.
std::unique_ptr<TImportTarget> SqliteImportTarget(const QString& dbPath);

// WriteImport into the SQLite card index at `dbPath`.
QVector<TImportCount> WriteImport(const QString& dbPath, const TImportStream& tables);
QVector<TImportCount> WriteImport(const QString& dbPath, const QVector<TImportTable>& tables);
