/*
 * Joins streamed batches into whole tables, relying on the batches of one table arriving one after
 * another.
 */
#include "StreamedTables.h"

QVector<TImportTable> StreamedTables(const TJetImport& import) {
  QVector<TImportTable> tables;
  import.Stream([&tables](const TImportTable& batch) {
    if (tables.isEmpty() || tables.last().name != batch.name) tables.append({batch.name, batch.columns, {}});
    tables.last().rows += batch.rows;
  });
  return tables;
}
