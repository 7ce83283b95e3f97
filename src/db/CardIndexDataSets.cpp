/*
 * Builds the card index's six data sets from one table of settings and links them. Each row of
 * CardIndexTables says how a data set is named, sorted and filled, and NewTable applies it. The
 * constructor then ties amendments and copies to the current card through `cardSource` and gives
 * the copies a lookup field over the departments. Nothing is read until Open, which loads the six
 * in parallel and reports a failure after the rest have had their turn.
 */
#include "CardIndexDataSets.h"

#include "DataSet.h"
#include "DataSource.h"
#include "OpenDataSetsInParallel.h"
#include "TableDefinitions.h"
#include "TableFields.h"

#include <exception>
#include <stdexcept>

using namespace dbname;

namespace {
// A table whose definition declares no fields is read with all its columns.
CardIndexTable Table(const char* component, const QString& table, const QString& index, bool detail = false,
                     bool allColumns = false) {
  // Declared fields are the rule; all columns are taken when the caller asks or when the
  // definition has no fields to declare.
  return {QString::fromLatin1(component), table, index, detail, allColumns || !TableDefinitionOf(table).declaresFields};
}

// Joins the columns into a sort order: ID_GOST and Nomer_Izmeneniya give "ID_GOST ASC;
// Nomer_Izmeneniya ASC". The list must not be empty, as that would leave a bare " ASC"; the
// unsorted tables pass an empty text instead of calling this.
QString Ascending(const QStringList& columns) { return columns.join(QStringLiteral(" ASC; ")) + QStringLiteral(" ASC"); }

// `master` is used for a detail alone, so the other tables pass null. The new data set belongs to
// `owner`.
TADOTable* NewTable(const CardIndexTable& t, const QString& connectionString, TDataSource* master, QObject* owner) {
  auto* ds = new TADOTable(owner);
  ds->setObjectName(t.component);
  ds->ConnectionString = connectionString;
  if (t.allColumns) ds->TableName = t.table;
  else DeclareTableFields(ds, t.table);
  if (!t.indexFieldNames.isEmpty()) ds->SetIndexFieldNames(t.indexFieldNames);
  // The sort orders of both details begin with ID_GOST, the column that links them to the card.
  if (t.detail) {
    ds->SetMasterSource(master);
    ds->SetMasterFields(ID_GOST);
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

// Built at the first call and kept until the program ends, so references to its rows stay valid.
// The row order matches InOrder, and the two must be changed together.
const std::vector<CardIndexTable>& CardIndexTables() {
  // The OKS code box lists every column of its table, though the OKS window declares two.
  static const std::vector<CardIndexTable> tables = {
      Table("ADOTable1", GOST, Ascending({Name_GOST})),
      Table("ADOTable2", Izmeneniya, Ascending({ID_GOST, Nomer_Izmeneniya}), true),
      Table("ADOTable3", Vydacha_Kopiy, Ascending({ID_GOST, Nomer_Ekzemplyara}), true),
      Table("ADOTable4", Sostoyanie, {}),
      Table("ADOTable5", Podrazdeleniya, Ascending({Name_Podrazdeleniya})),
      Table("ADOTable6", Kody_OKC, {}, false, true),
  };
  return tables;
}

const CardIndexTable& CardIndexTableOf(const QString& table) {
  for (const CardIndexTable& t : CardIndexTables())
    if (t.table == table) return t;
  throw std::out_of_range("no data set of the card index reads " + table.toStdString());
}

// The order of creation matters: `cardSource` must exist before the two details that follow it,
// and `departments` before the lookup field that reads it. With `this` as parent, all of them are
// deleted along with the holder.
CardIndexDataSets::CardIndexDataSets(const QString& connectionString, QObject* owner) : QObject(owner) {
  cards = NewTable(CardIndexTableOf(GOST), connectionString, nullptr, this);
  cardSource = NewSource("DataSource1", cards, this);
  amendments = NewTable(CardIndexTableOf(Izmeneniya), connectionString, cardSource, this);
  amendmentSource = NewSource("DataSource2", amendments, this);
  copies = NewTable(CardIndexTableOf(Vydacha_Kopiy), connectionString, cardSource, this);
  copySource = NewSource("DataSource3", copies, this);
  statuses = NewTable(CardIndexTableOf(Sostoyanie), connectionString, nullptr, this);
  statusSource = NewSource("DataSource4", statuses, this);
  departments = NewTable(CardIndexTableOf(Podrazdeleniya), connectionString, nullptr, this);
  okcCodes = NewTable(CardIndexTableOf(Kody_OKC), connectionString, nullptr, this);
  okcSource = NewSource("DataSource6", okcCodes, this);
  TStringField* department = copies->AddField<TStringField>(Podrazdelenie, 255);
  // The copy's ID_Podrazdeleniya is sought in the same column of `departments`, and the field
  // shows the Name_Podrazdeleniya found there.
  department->MakeLookup(ID_Podrazdeleniya, departments, ID_Podrazdeleniya, Name_Podrazdeleniya);
  department->SetDisplayLabel(QStringLiteral("Структурное подразделение"));
}

std::array<TADOTable*, 6> CardIndexDataSets::InOrder() const {
  return {cards, amendments, copies, statuses, departments, okcCodes};
}

// The callback keeps the first exception and returns, so one failure does not stop the others from
// opening. It has to run while the exception is being handled, since std::current_exception gives
// null elsewhere and the failure would go unnoticed.
void CardIndexDataSets::Open() {
  const std::array<TADOTable*, 6> sets = InOrder();
  std::exception_ptr first;
  OpenDataSetsInParallel({sets.begin(), sets.end()}, [&first](TDataSet*) {
    if (!first) first = std::current_exception();
  });
  if (first) std::rethrow_exception(first);
}
