#pragma once

#include "ChangeHistory.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

// One entry of a card index's table of changes, as read back.
struct THistoryEntry {
  qint64 id = 0;
  QDateTime timeUtc;
  QString table;
  qint64 key = 0;
  QVariant card;  // the card's key, or Null
  QString kind;   // the word the table keeps (ChangeKindWord)
  QString account;
  QString workstation;
  QVector<TColumnChange> changes;
};

// Orders `entries` newest first, the later entry first within one instant, as every reader
// below hands them.
void SortNewestFirst(QVector<THistoryEntry>& entries);

// True when the card index of `store` keeps a table of changes.
bool KeepsHistory(TStoreConnection& store);

// Every entry of the table of changes, newest first (the later entry first within one
// instant). Throws EDatabaseError when the store keeps no such table or cannot read it.
QVector<THistoryEntry> ReadHistoryEntries(TStoreConnection& store);

// As above, only the entries whose column `column` of the table of changes (historycolumn)
// holds `value`, read through that column's index.
QVector<THistoryEntry> ReadHistoryEntries(TStoreConnection& store, const QString& column, const QVariant& value);
