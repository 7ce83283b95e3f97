#pragma once

#include "CardIndexDataSets.h"

#include <QString>
#include <memory>
#include <vector>

class QSqlTableModel;

// The card index's tables as a Qt program would hold them: one QSQLITE connection and one
// QSqlTableModel per table, sorted on the first field the window sorts by (the model sorts
// on one column only, in SQL), fully fetched (fetchMore while canFetchMore).
class QtCardIndex {
 public:
  // Sets up `tables` of the database at `dbPath`; opens nothing.
  QtCardIndex(const QString& dbPath, std::vector<CardIndexTable> tables);
  // Drops the models, then the connection.
  ~QtCardIndex();
  QtCardIndex(const QtCardIndex&) = delete;
  QtCardIndex& operator=(const QtCardIndex&) = delete;

  // Opens the connection and selects and fetches every table, in the window's order;
  // throws EDatabaseError with the driver's message when a step fails.
  void Open();
  // The model of `table` (one of the tables given); null before Open.
  QSqlTableModel* Model(const QString& table) const;

 private:
  QString dbPath_;
  QString connectionName_;
  std::vector<CardIndexTable> tables_;
  std::vector<std::unique_ptr<QSqlTableModel>> models_;
};
