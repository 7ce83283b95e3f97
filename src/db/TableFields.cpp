/*
 * Turns a table's declaration into the fields of a data set, and named values into a row that fits
 * those fields.
 */
#include "TableFields.h"

#include "DataSet.h"
#include "TableDefinitions.h"

namespace {
TField* AddFieldOf(TDataSet* ds, const FieldDefinition& f) {
  switch (f.type) {
    case TFieldType::ftAutoInc: return ds->AddField<TAutoIncField>(f.name);
    case TFieldType::ftInteger: return ds->AddField<TIntegerField>(f.name);
    case TFieldType::ftDateTime: return ds->AddField<TDateTimeField>(f.name);
    case TFieldType::ftWideString: return ds->AddField<TWideStringField>(f.name, f.size);
    case TFieldType::ftString: return ds->AddField<TStringField>(f.name, f.size);
  }
  return nullptr;
}
}  // namespace

void DeclareTableFields(TDataSet* dataSet, const QString& table) {
  dataSet->TableName = table;
  // An unknown table throws here, before a field is added. The loop below walks `fields`, so an
  // own key such as ID_Izmeneniya does not become a field.
  dataSet->History = ChangeHistoryOf(TableDefinitionOf(table));
  for (const FieldDefinition& f : TableDefinitionOf(table).fields) {
    TField* field = AddFieldOf(dataSet, f);
    if (!f.caption.isEmpty()) field->SetDisplayLabel(f.caption);
  }
}

QVariantList InFieldOrder(const TDataSet& dataSet, const QVector<TNamedValue>& values) {
  QVariantList row(qsizetype(dataSet.Fields().size()));
  // A name given twice keeps its last value.
  for (const TNamedValue& v : values) row[dataSet.FieldByName(v.field)->Index()] = v.value;
  return row;
}
