#pragma once

#include "FieldType.h"

#include <QString>
#include <QVector>

// One declared field of a table: its name, kind, text size (0 where the kind has none)
// and its caption in the windows.
struct FieldDefinition {
  QString name;
  TFieldType type;
  int size = 0;
  QString caption;
};

// One table as the program declares it: its name and its fields in declared order.
// `declaresFields` is false for a table whose data sets take all its columns.
struct TableDefinition {
  QString name;
  QVector<FieldDefinition> fields;
  bool declaresFields = true;
};

// The six tables of the card index, in the order the card index window opens them:
// GOST, Izmeneniya, Vydacha_Kopiy, Sostoyanie, Podrazdeleniya, Kody_OKC.
// Lookup fields are not columns and are not listed here.
const QVector<TableDefinition>& TableDefinitions();

// The definition of table `name`; throws std::out_of_range for an unknown name.
const TableDefinition& TableDefinitionOf(const QString& name);
