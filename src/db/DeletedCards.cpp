/*
 * Finds the cards that are deleted and have not come back. Deletions are read newest first and
 * narrowed to one per card. Each is then checked against that card's own history, and the
 * designation and title are taken from the values the deletion recorded.
 */
#include "DeletedCards.h"

#include "CardHistory.h"
#include "CardIndexNames.h"

#include <QSet>

std::optional<qsizetype> LatestDeletion(const QVector<THistoryEntry>& entries, qint64 card) {
  for (qsizetype i = 0; i < entries.size(); ++i) {
    if (entries[i].table != dbname::GOST || entries[i].key != card) continue;
    // Entries must come newest first: the first one about the card's own row settles the answer,
    // and any other kind there means the card exists again.
    if (entries[i].kind == ChangeKindWord(TChangeKind::Deleted)) return i;
    return std::nullopt;
  }
  return std::nullopt;
}

QVariant DeletedValue(const THistoryEntry& entry, const QString& column) {
  for (const TColumnChange& change : entry.changes)
    if (change.column.compare(column, Qt::CaseInsensitive) == 0) return change.before;
  return {};
}

// Each card's latest deletion is read with the deletions of every table; whether the card
// came back since is asked of its own entries, which its index finds.
QVector<TDeletedCard> ReadDeletedCards(TStoreConnection& store) {
  QVector<TDeletedCard> cards;
  if (!KeepsHistory(store)) return cards;
  QSet<qint64> seen;
  for (const THistoryEntry& deletion :
       ReadHistoryEntries(store, historycolumn::Vid, ChangeKindWord(TChangeKind::Deleted))) {
    // The first deletion met for a card is its latest, so older ones are skipped.
    if (deletion.table != dbname::GOST || seen.contains(deletion.key)) continue;
    seen.insert(deletion.key);
    const QVector<THistoryEntry> entries = ReadCardHistory(store, deletion.key);
    const std::optional<qsizetype> latest = LatestDeletion(entries, deletion.key);
    if (!latest || entries[*latest].id != deletion.id) continue;
    cards.append({deletion.key, DeletedValue(deletion, dbname::Name_GOST).toString(),
                  DeletedValue(deletion, dbname::Opisanie_GOST).toString(), deletion.timeUtc, deletion.account});
  }
  return cards;
}
