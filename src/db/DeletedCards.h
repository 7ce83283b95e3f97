#pragma once

#include "HistoryEntries.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

// A card whose latest entry in the table of changes is its deletion, as that entry shows it.
struct TDeletedCard {
  qint64 key = 0;
  QString designation;
  QString title;
  QDateTime deletedUtc;
  QString account;  // who deleted it
};

// The deleted cards of the card index of `store`, the latest deletion first; none when it
// keeps no table of changes (a read-only one made before changes were recorded). Throws
// EDatabaseError when it cannot read it.
QVector<TDeletedCard> ReadDeletedCards(TStoreConnection& store);

// Where in `entries` (ReadCardHistory of `card`) the card's deletion lies, when the latest entry
// of the card's own row is one; nothing when the card was never deleted or came back since.
std::optional<qsizetype> LatestDeletion(const QVector<THistoryEntry>& entries, qint64 card);

// The value of `column` that the deletion `entry` recorded; an invalid QVariant when it
// recorded none.
QVariant DeletedValue(const THistoryEntry& entry, const QString& column);
