/*
 * Builds the card index's tables and data sources from one ordered list of table descriptions,
 * wires them together and opens them. The cards' data source is the master of the amendments and
 * the copies, so it has to exist before those two are built. Opening runs over all six tables at
 * once and holds back a failure until the parallel run has returned.
 */
#include "CardIndexDataSets.h"

#include "DataSet.h"
#include "DataSource.h"
#include "OpenDataSetsInParallel.h"
#include "TableDefinitions.h"
#include "TableFields.h"

#include <exception>

namespace {
// A table whose definition declares no fields is read with all its columns.
CardIndexTable Table(const char* component, const char* table, const char* index, bool detail = false,
                     bool allColumns = false) {
  const QString name = QString::fromLatin1(table);
  return {QString::fromLatin1(component), name, QString::fromLatin1(index), detail,
          allColumns || !TableDefinitionOf(name).declaresFields};
}

TADOTable* NewTable(const CardIndexTable& t, const QString& connectionString, TDataSource* master, QObject* owner) {
  auto* ds = new TADOTable(owner);
  ds->setObjectName(t.component);
  ds->ConnectionString = connectionString;
  // A table read with all its columns gets only its name here. Otherwise DeclareTableFields sets
  // it up from its definition, so just one of the two paths runs.
  if (t.allColumns) ds->TableName = t.table;
  else DeclareTableFields(ds, t.table);
  if (!t.indexFieldNames.isEmpty()) ds->SetIndexFieldNames(t.indexFieldNames);
  if (t.detail) {
    ds->SetMasterSource(master);
    ds->SetMasterFields(QStringLiteral("ID_GOST"));
  }
  return ds;
}

TDataSource* NewSource(const char* name, TDataSet* dataSet, QObject* owner) {
  auto* source = new TDataSource(owner);
  source->setObjectName(QString::fromLatin1(name));
  source->SetDataSet(dataSet);
  return source;
}
}  // namespace

// Built on the first call and shared afterwards. The order is a contract: the constructor picks
// entries by position, so moving a row would give a member another table.
const std::vector<CardIndexTable>& CardIndexTables() {
  // The OKS code box lists every column of its table, though the OKS window declares two.
  static const std::vector<CardIndexTable> tables = {
      Table("ADOTable1", "GOST", "Name_GOST ASC"),
      Table("ADOTable2", "Izmeneniya", "ID_GOST ASC; Nomer_Izmeneniya ASC", true),
      Table("ADOTable3", "Vydacha_Kopiy", "ID_GOST ASC; Nomer_Ekzemplyara ASC", true),
      Table("ADOTable4", "Sostoyanie", ""),
      Table("ADOTable5", "Podrazdeleniya", "Name_Podrazdeleniya ASC"),
      Table("ADOTable6", "Kody_OKC", "", false, true),
  };
  return tables;
}

CardIndexDataSets::CardIndexDataSets(const QString& connectionString, QObject* owner) : QObject(owner) {
  const std::vector<CardIndexTable>& t = CardIndexTables();
  cards = NewTable(t[0], connectionString, nullptr, this);
  cardSource = NewSource("DataSource1", cards, this);
  // The order matters from here: `cardSource` must already be assigned, because NewTable hands it
  // to both detail tables as their master.
  amendments = NewTable(t[1], connectionString, cardSource, this);
  amendmentSource = NewSource("DataSource2", amendments, this);
  copies = NewTable(t[2], connectionString, cardSource, this);
  copySource = NewSource("DataSource3", copies, this);
  statuses = NewTable(t[3], connectionString, nullptr, this);
  statusSource = NewSource("DataSource4", statuses, this);
  departments = NewTable(t[4], connectionString, nullptr, this);
  okcCodes = NewTable(t[5], connectionString, nullptr, this);
  okcSource = NewSource("DataSource6", okcCodes, this);
  // The copies store only a department's key. This added field shows its name by matching that key
  // in `departments`, which therefore has to be built first.
  TStringField* department = copies->AddField<TStringField>(QStringLiteral("Podrazdelenie"), 255);
  department->MakeLookup(QStringLiteral("ID_Podrazdeleniya"), departments, QStringLiteral("ID_Podrazdeleniya"),
                         QStringLiteral("Name_Podrazdeleniya"));
  department->SetDisplayLabel(QStringLiteral("Структурное подразделение"));
}

std::array<TADOTable*, 6> CardIndexDataSets::InOrder() const {
  return {cards, amendments, copies, statuses, departments, okcCodes};
}

void CardIndexDataSets::Open() {
  const std::array<TADOTable*, 6> sets = InOrder();
  std::exception_ptr first;
  // std::current_exception is null outside a handler, so this callback relies on being run while
  // the failure is being handled. Later failures are dropped.
  OpenDataSetsInParallel({sets.begin(), sets.end()}, [&first](TDataSet*) {
    if (!first) first = std::current_exception();
  });
  if (first) std::rethrow_exception(first);
}
