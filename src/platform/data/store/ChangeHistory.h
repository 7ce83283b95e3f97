#pragma once

#include "Store.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The store's table of changes: one row for each row a program's write added, changed,
// deleted or restored, written in the write's own transaction. Its columns, in order:
namespace historycolumn {
inline const QString Table = QStringLiteral("Istoriya_Izmeneniy");
inline const QString ID_Zapisi = QStringLiteral("ID_Zapisi");            // the entry's own key
inline const QString Tablitsa = QStringLiteral("Tablitsa");              // the table written
inline const QString Klyuch = QStringLiteral("Klyuch");                  // the key of the row written
inline const QString ID_GOST = QStringLiteral("ID_GOST");                // the card the row belongs to, or Null
inline const QString Vid = QStringLiteral("Vid");                        // the kind of change (ChangeKindWord)
inline const QString Polzovatel = QStringLiteral("Polzovatel");          // the account that wrote it
inline const QString Rabochee_Mesto = QStringLiteral("Rabochee_Mesto");  // the workstation's host name
inline const QString Vremya = QStringLiteral("Vremya");                  // when, in UTC
inline const QString Znacheniya = QStringLiteral("Znacheniya");          // the values (EncodedChanges)
inline const QString Metka = QStringLiteral("Metka");                    // the save's token, or Null
}  // namespace historycolumn

// What a change did to its row.
enum class TChangeKind { Added, Changed, Deleted, Restored };

// The word the table of changes keeps for `kind`: Dobavlenie, Izmenenie, Udalenie, Vosstanovlenie.
QString ChangeKindWord(TChangeKind kind);

// How the writes of one table are recorded: into the table of changes (empty: not recorded),
// naming the card by the column `cardColumn` of the row (empty: the rows belong to no card).
struct TChangeHistory {
  QString table{};
  QString cardColumn{};
  // True when writes are to be recorded.
  bool Keeps() const { return !table.isEmpty(); }
};

// A row written back with the values it was deleted with (TStoreConnection::InsertRestored).
struct TRestoredRow {
  QString table;
  QVector<TStoreColumn> columns{};  // some of the table's columns, its key column among them
  QVector<QVariant> values{};       // in the order of `columns`, the key's among them
  TChangeHistory history{};       // how the writes of `table` are recorded
};

// Refuses a restore because the row `key` of `table` is there already: nothing was restored.
[[noreturn]] void ThrowKeyTaken(const QString& table, qint64 key);

// One column's value before and after a change; an invalid QVariant where the row had none.
struct TColumnChange {
  QString column;
  QVariant before;
  QVariant after;
};

// The changed columns of a row written: every column of `before` and `after` (one of them
// may be empty, for a row added or deleted, and then every column counts) whose stored value
// differs, in column order.
QVector<TColumnChange> ChangedColumns(const QVector<TStoreColumn>& columns, const QVector<QVariant>& before,
                                      const QVector<QVariant>& after);

// The row after an update as far as the update wrote it: `original` with each column whose
// code in `shape` is not '-' (a column written) taken from `stored`, so that a change another
// workstation made meanwhile to another column is not taken for this one's.
QVector<QVariant> WrittenOver(const QVector<QVariant>& original, const QVector<QVariant>& stored, const QByteArray& shape);

// The text the table of changes keeps for `changes`: a JSON array of [column, before, after],
// each value written so that it reads back exactly as stored (DecodedChanges).
QString EncodedChanges(const QVector<TColumnChange>& changes);

// The changes EncodedChanges wrote into `text`; empty for a text it did not write.
QVector<TColumnChange> DecodedChanges(const QString& text);

// One entry of the table of changes.
struct TChangeRecord {
  QString table;
  qint64 key = 0;
  QVariant card{};  // the card's key, or Null
  TChangeKind kind = TChangeKind::Changed;
  QString account;
  QString workstation;
  QDateTime timeUtc;
  QVector<TColumnChange> changes;
  QString token{};  // empty: none
};

// The columns of the table of changes that an entry is written to, in the order of
// ChangeRecordValues: every column but the entry's own key.
QStringList ChangeRecordColumns();

// The values `record` is stored with, in the order of ChangeRecordColumns.
QVariantList ChangeRecordValues(const TChangeRecord& record);

// The host name of this workstation, as the table of changes names it.
QString WorkstationName();

// The entry a table handle writes for a change of the row `key` of `table` with `columns`:
// the card is read from the row's values (after, or before for a delete) by `history`'s card
// column; the account, workstation and time are this run's.
TChangeRecord MakeChangeRecord(const TChangeHistory& history, const QString& table, const QVector<TStoreColumn>& columns,
                               qint64 key, TChangeKind kind, const QVector<QVariant>& before,
                               const QVector<QVariant>& after, const QString& account);
