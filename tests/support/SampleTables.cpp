/*
 * Builds a fixed set of three table definitions and compares the columns a store reports with
 * those StoreColumns derives from a definition. The comparison goes by position: it stops at once
 * when the counts differ, and otherwise gathers a line for each difference it meets.
 */
#include "SampleTables.h"

#include "FieldType.h"

namespace {
using enum TFieldType;
}

const QVector<TableDefinition>& SampleTables() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QVector<TableDefinition> tables = {
      {.name = "Spisok", .fields = {{"ID_Spiska", ftAutoInc}, {"Slovo", ftWideString, 7, "Слово"}}, .key = "ID_Spiska"},
      {.name = "Zapis",
       .fields = {{"ID_Spiska", ftInteger}, {"Nomer", ftInteger}, {"Kogda", ftDateTime}, {"Tekst", ftString, 12}},
       .key = "ID_Zapisi",
       .ownKey = true,
       .references = {{"ID_Spiska", "Spisok", true}}},
      {.name = "Slova",
       .fields = {{"Kod", ftInteger}, {"Slovo", ftWideString, 40}},
       .key = "Kod",
       .declaresFields = false,
       .rows = {{1, QStringLiteral("Д'Артаньян")}, {2, QStringLiteral("Ёлка; ещё")}}},
  };
  return tables;
}

QStringList StoreColumnProblems(TStoreConnection& store, const TableDefinition& definition) {
  const QVector<TStoreColumn> columns = store.Columns(definition.name);
  const QVector<FieldDefinition> declared = StoreColumns(definition);
  // The loop below reads both lists with one index, so lists of unequal length must end here.
  if (columns.size() != declared.size())
    return {QStringLiteral("%1: %2 columns, %3 declared").arg(definition.name).arg(columns.size()).arg(declared.size())};
  QStringList problems;
  for (qsizetype i = 0; i < columns.size(); ++i) {
    const TStoreColumn& column = columns[i];
    const FieldDefinition& field = declared[i];
    const QString where = QStringLiteral("%1.%2").arg(definition.name, field.name);
    if (column.name != field.name) problems << where + QStringLiteral(": the store has %1 there").arg(column.name);
    if (!ColumnKindMatches(field.type, column.declaredType, column.autoIncrement))
      problems << where + QStringLiteral(": kept as %1").arg(column.declaredType);
    // Only a positive size is checked. Slovo in Spisok has size 7, so its declared type must
    // contain "(7)"; one with "(40)" is reported.
    if (field.size > 0 && !column.declaredType.contains(QStringLiteral("(%1)").arg(field.size)))
      problems << where + QStringLiteral(": %1 is not of size %2").arg(column.declaredType).arg(field.size);
    // A key column for which AssignsKeys is false gets neither message below; its kind is judged
    // by ColumnKindMatches alone.
    const bool assigned = field.name == definition.key && AssignsKeys(definition);
    if (assigned && !column.autoIncrement) problems << where + QStringLiteral(": the store assigns no key");
    if (field.name != definition.key && column.autoIncrement) problems << where + QStringLiteral(": taken for a key");
  }
  return problems;
}
