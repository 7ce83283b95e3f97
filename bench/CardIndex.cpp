/*
 * Builds the six data sets from one table of settings and links them before anything is opened.
 * The constructor walks CardIndexTables() and InOrder() side by side, adds the lookup field and
 * attaches the data sources; Open() then follows the same order.
 */
#include "CardIndex.h"

#include "TableFields.h"

const std::vector<CardIndexTable>& CardIndexTables() {
  // Matched to InOrder() by position alone, so a row moved, added or removed here needs the same
  // change there.
  static const std::vector<CardIndexTable> tables = {
      {QStringLiteral("GOST"), QStringLiteral("Name_GOST ASC")},
      {QStringLiteral("Izmeneniya"), QStringLiteral("ID_GOST ASC; Nomer_Izmeneniya ASC"), true},
      {QStringLiteral("Vydacha_Kopiy"), QStringLiteral("ID_GOST ASC; Nomer_Ekzemplyara ASC"), true},
      {QStringLiteral("Sostoyanie"), QString(), false, false},
      {QStringLiteral("Podrazdeleniya"), QStringLiteral("Name_Podrazdeleniya ASC")},
      {QStringLiteral("Kody_OKC"), QString(), false, false},
  };
  return tables;
}

CardIndex::CardIndex(const QString& connectionString) {
  const std::vector<TADOTable*> sets = InOrder();
  for (size_t i = 0; i < sets.size(); ++i) {
    const CardIndexTable& t = CardIndexTables()[i];
    TADOTable* ds = sets[i];
    ds->ConnectionString = connectionString;
    if (t.declaresFields) DeclareTableFields(ds, t.table);
    else ds->TableName = t.table;
    if (!t.indexFieldNames.isEmpty()) ds->SetIndexFieldNames(t.indexFieldNames);
    if (t.detail) {
      ds->SetMasterSource(&cardSource);
      ds->SetMasterFields(QStringLiteral("ID_GOST"));
    }
  }
  // Open() reaches the copies before the departments, so the data set this lookup reads from is
  // still closed when the copies open.
  copies.AddField<TStringField>(QStringLiteral("Podrazdelenie"), 255)
      ->MakeLookup(QStringLiteral("ID_Podrazdeleniya"), &departments, QStringLiteral("ID_Podrazdeleniya"),
                   QStringLiteral("Name_Podrazdeleniya"));
  cardSource.SetDataSet(&cards);
  amendmentSource.SetDataSet(&amendments);
  copySource.SetDataSet(&copies);
  statusSource.SetDataSet(&statuses);
  okcSource.SetDataSet(&okcCodes);
}

std::vector<TADOTable*> CardIndex::InOrder() { return {&cards, &amendments, &copies, &statuses, &departments, &okcCodes}; }

void CardIndex::Open() {
  for (TADOTable* ds : InOrder()) ds->Open();
}

