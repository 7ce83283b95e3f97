#pragma once

#include "CardIndexNames.h"
#include "ChangeHistory.h"
#include "FieldType.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// One declared field of a table: its name, kind, text size (0 where the kind has none)
// and its caption in the windows.
struct FieldDefinition {
  QString name;
  TFieldType type;
  int size = 0;
  QString caption{};
};

// A column that names a row of another table by its key.
struct TableReference {
  QString column;
  QString target;  // the table whose key the column holds
  // The target row is the row's master, as a card is its amendments' and copies': every row
  // names one (Null names no row either), and the detail data sets read the table by this
  // column, which the stores index.
  bool master = false;
};

// One table as the program declares it: its name, its fields in declared order, its key
// and the columns that name rows of other tables. Every store makes its tables from these.
struct TableDefinition {
  QString name;
  QVector<FieldDefinition> fields;
  // The column that names a row: a field, or the store's own column (ownKey). A key the
  // store assigns (an AutoInc one) still takes a key given, so a copied card index keeps its keys.
  QString key;
  // The key is no field but a column of the stores' own before the fields, AutoInc, for a
  // list that has no key of its own; no window shows it and no import brings it.
  bool ownKey = false;
  QVector<TableReference> references{};
  // False for a table whose data sets take all its columns; it is the program's own, with
  // fixed rows the clerks only read.
  bool declaresFields = true;
  // The fixed rows every new card index holds, values in field order (whole numbers and text).
  QVector<QVariantList> rows{};
  // The indexes beyond those of the master references, each on its columns in order.
  QVector<QStringList> indexes{};
};

// The six tables of the card index, in the order the card index window opens them:
// GOST, Izmeneniya, Vydacha_Kopiy, Sostoyanie, Podrazdeleniya, Kody_OKC.
// Lookup fields are not columns and are not listed here.
const QVector<TableDefinition>& TableDefinitions();

// The table of changes every card index keeps beside the six (see ChangeHistory): one entry
// for each row a clerk added, changed, deleted or restored, indexed by table and key and by card.
const TableDefinition& HistoryTableDefinition();

// The tables a card index is made with: the six, then the table of changes.
QVector<TableDefinition> CardIndexSchema();

// How the program records the writes of `table` (one of the six): the clerks' tables into
// the table of changes, naming the card by its key or by the card it belongs to; the
// program's own fixed table not at all.
TChangeHistory ChangeHistoryOf(const TableDefinition& table);

// The definition of table `name`; throws std::out_of_range for an unknown name.
const TableDefinition& TableDefinitionOf(const QString& name);

// The columns a store keeps for `table`, in their order: its own key when it has one (as an
// AutoInc field without caption), then the fields.
QVector<FieldDefinition> StoreColumns(const TableDefinition& table);

// True when the store assigns the key of a new row of `table` (its key column is AutoInc).
bool AssignsKeys(const TableDefinition& table);
