#pragma once

#include "DataSet.h"
#include "DataSource.h"

#include <QObject>
#include <QString>
#include <array>
#include <vector>

// One data set of the card index as it is set before it opens.
struct CardIndexTable {
  QString component;        // the window's name for it, "ADOTable1" to "ADOTable6"
  QString table;
  QString indexFieldNames;  // empty: table order
  bool detail = false;      // follows the current card on ID_GOST
  bool allColumns = false;  // takes every column of the table instead of the declared fields
};

// The card index's six data sets in the order they open: the cards by designation, the
// amendments and the issued copies of the current card, the statuses, the departments by
// name, the OKS codes. Which of them take all columns follows the table definitions.
const std::vector<CardIndexTable>& CardIndexTables();

// The data set of CardIndexTables() that reads `table`; throws std::out_of_range for a table
// none reads.
const CardIndexTable& CardIndexTableOf(const QString& table);

// The card index's data sets and data sources, built from CardIndexTables() and the table
// definitions, each named as the window names it: the details follow `cardSource` on
// ID_GOST and the copies name their department through the lookup field "Podrazdelenie"
// over `departments`. The holder owns them as Qt children; it knows no widget.
class CardIndexDataSets : public QObject {
 public:
  // Sets the data sets up to open, each on its own connection from `connectionString`;
  // opens nothing. `owner` is the Qt parent (the window), or none.
  explicit CardIndexDataSets(const QString& connectionString, QObject* owner = nullptr);

  // ADOTable1 to ADOTable6.
  TADOTable *cards, *amendments, *copies, *statuses, *departments, *okcCodes;
  // DataSource1, 2, 3, 4 and 6 (the departments have none).
  TDataSource *cardSource, *amendmentSource, *copySource, *statusSource, *okcSource;

  // The six data sets in the order they open.
  std::array<TADOTable*, 6> InOrder() const;
  // Opens the six as the window does, their tables read at the same time; a data set that
  // fails stays closed and the others open, then the first failure in order is thrown.
  void Open();
};
