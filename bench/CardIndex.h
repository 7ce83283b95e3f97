#pragma once

#include "DataSet.h"
#include "DataSource.h"

#include <QString>
#include <vector>

// One data set of the card index window as the window sets it.
struct CardIndexTable {
  QString table;
  QString indexFieldNames;  // empty: table order
  bool detail = false;      // follows the current card on ID_GOST
  bool declaresFields = true;  // false: every column of the table
};

// The window's six data sets, in the order it opens them.
const std::vector<CardIndexTable>& CardIndexTables();

// The six data sets of the card index window with their data sources, set as the window
// sets them: the cards in designation order, the amendments and copies following the
// current card, the copies naming their department through the lookup field.
class CardIndex {
 public:
  // Sets the data sets up to open from `connectionString`; opens nothing.
  explicit CardIndex(const QString& connectionString);
  // Opens the six one after another in the window's order.
  void Open();

  // ADOTable1 to ADOTable6 of the window.
  TADOTable cards, amendments, copies, statuses, departments, okcCodes;
  // DataSource1 to DataSource6 (the departments have none): the details follow cardSource.
  TDataSource cardSource, amendmentSource, copySource, statusSource, okcSource;

 private:
  std::vector<TADOTable*> InOrder();
};
