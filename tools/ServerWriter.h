#pragma once

#include "ImportWriter.h"
#include "PgDatabase.h"

// The card index of the PostgreSQL database `db` is connected to, as an import's or a
// copy's target: rows sent many to a statement, and the server's identity (or serial)
// counters set to go on after the largest key written, or recorded in the table of changes
// written. Uses `db`, which outlives it.
class TServerImportTarget : public TImportTarget {
 public:
  explicit TServerImportTarget(TPgDatabase& db) : db_(db) {}
  QString Name() const override;
  qsizetype RowCount(const QString& table) override;
  void InTransaction(const std::function<void()>& work) override;
  void Clear(const QString& table) override;
  void Append(const TImportTable& table) override;

 private:
  TPgDatabase& db_;
};
