#pragma once

#include "HistoryEntries.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class TDataSet;

// One card's history: the entries of the card itself and of its amendments and issued
// copies, newest first. Each of these rows names its card in the entry (the card's own rows
// by their key, the others by their master column), so one read of the table of changes by
// its card column, through its index, finds them all, also after the card was deleted.
// Throws EDatabaseError when the store keeps no table of changes or cannot read it.
QVector<THistoryEntry> ReadCardHistory(TStoreConnection& store, qint64 card);

// The keys of the cards that bore `designation`: those that bear it now, and those whose
// recorded changes show it (a card renamed or deleted since), read from the cards and from
// the entries of the cards' own rows only. Throws as ReadCardHistory.
QSet<qint64> CardsDesignated(TStoreConnection& store, const QString& designation);

// The histories of `cards` together, newest first. Throws as ReadCardHistory.
QVector<THistoryEntry> ReadCardsHistory(TStoreConnection& store, const QSet<qint64>& cards);

// The word a window shows for a key that one of the reference lists names (the status of
// a card, its OKS code, the department of a copy), read from the list's data set; Null when
// no row of the list holds the key. Each data set may be null or closed: it names nothing.
class TReferenceNames {
 public:
  // `statuses` Sostoyanie, `departments` Podrazdeleniya, `oksCodes` Kody_OKC; none is owned.
  TReferenceNames(const TDataSet* statuses, const TDataSet* departments, const TDataSet* oksCodes);
  // The word for `key` of the list `table`.
  QVariant NameOf(const QString& table, const QVariant& key) const;

 private:
  const TDataSet* statuses_;
  const TDataSet* departments_;
  const TDataSet* oksCodes_;
};

// One entry of a card's history as the windows show it.
struct TCardHistoryLine {
  QDateTime time;  // local time
  QString account;
  QString workstation;
  // What changed: a first line naming the row and the kind ("Карточка исправлена"), then
  // one line for each field in its caption and display form: "Папка: 1 → 7" for a change,
  // "Папка: 7" for a row added, deleted or restored.
  QStringList what;
};

// `entry` as the windows show it, reference keys named through `names`.
TCardHistoryLine CardHistoryLine(const THistoryEntry& entry, const TReferenceNames& names);

// The history windows' and the report's time of an entry: local time, dd.MM.yyyy HH:mm:ss.
QString HistoryTimeText(const QDateTime& time);
