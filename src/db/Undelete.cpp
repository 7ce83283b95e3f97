#include "Undelete.h"

#include "CardHistory.h"
#include "CardIndexNames.h"
#include "DeletedCards.h"
#include "Exceptions.h"
#include "TableDefinitions.h"
#include "Wording.h"

#include <QSet>

namespace {
// The row `deletion` removed, as its entry recorded it: the table's columns the entry names,
// and its key.
TRestoredRow RowOf(TStoreConnection& store, const THistoryEntry& deletion) {
  const TableDefinition& definition = TableDefinitionOf(deletion.table);
  TRestoredRow row{.table = deletion.table, .history = ChangeHistoryOf(definition)};
  for (const TStoreColumn& column : store.Columns(deletion.table)) {
    const bool key = column.name.compare(definition.key, Qt::CaseInsensitive) == 0;
    const QVariant value = key ? QVariant(qlonglong(deletion.key)) : DeletedValue(deletion, column.name);
    if (!key && !value.isValid()) continue;
    row.columns.append(column);
    row.values.append(value);
  }
  return row;
}

// The rows of the card `card` that hang on it by their card column.
int CountOf(TStoreConnection& store, const QString& table, qint64 card) {
  int count = 0;
  store.ReadMatching(table, {}, dbname::ID_GOST, QVariant(qlonglong(card)), [&](qint64, QVector<QVariant>&) { ++count; });
  return count;
}
}  // namespace

TUndeletedCard UndeleteCard(TStoreConnection& store, qint64 key) {
  const QVector<THistoryEntry> entries = ReadCardHistory(store, key);
  const std::optional<qsizetype> deletion = LatestDeletion(entries, key);
  if (!deletion)
    throw EDatabaseError(Worded("No deleted card has the key %1", "Нет удалённой карточки с ключом %1").arg(key));
  QVector<TRestoredRow> rows{RowOf(store, entries[*deletion])};
  // The newest entry of each amendment and copy tells whether it was deleted, and whether
  // that was when the card was or later (it lies before the card's deletion, newest first).
  QSet<QPair<QString, qint64>> seen;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const THistoryEntry& e = entries[i];
    if ((e.table != dbname::Izmeneniya && e.table != dbname::Vydacha_Kopiy) || seen.contains({e.table, e.key})) continue;
    seen.insert({e.table, e.key});
    if (i <= *deletion && e.kind == ChangeKindWord(TChangeKind::Deleted)) rows.append(RowOf(store, e));
  }
  store.InsertRestored(rows);
  return {key, DeletedValue(entries[*deletion], dbname::Name_GOST).toString(), CountOf(store, dbname::Izmeneniya, key),
          CountOf(store, dbname::Vydacha_Kopiy, key)};
}
