/*
 * Reads the table of changes into THistoryEntry values. Both public readers hand ReadEntries a
 * function that fetches rows, either all of them or those matching one column; ReadEntries finds
 * the columns, converts each row and sorts the result.
 */
#include "HistoryEntries.h"

#include "Exceptions.h"
#include "Wording.h"

#include <algorithm>
#include <functional>

namespace {
// A stored time of the table of changes, which is UTC whatever form the store reads it in.
QDateTime UtcOf(const QVariant& stored) {
  // The clock reading is kept and only relabelled as UTC, not converted: 12:00 read as local time
  // becomes 12:00 UTC. A conversion would shift it by the machine's offset.
  const QDateTime read = stored.toDateTime();
  return QDateTime(read.date(), read.time(), Qt::UTC);
}

using TRowReader = std::function<void(const QVector<TStoreColumn>&, const std::function<void(qint64, QVector<QVariant>&)>&)>;

// The entries `read` hands over from the table of changes, newest first.
QVector<THistoryEntry> ReadEntries(TStoreConnection& store, const TRowReader& read) {
  using namespace historycolumn;
  // Positions are looked up by name, ignoring case, so the order of the columns in the store does
  // not matter.
  const QVector<TStoreColumn> columns = store.Columns(Table);
  const auto at = [&](const QString& name) {
    for (qsizetype i = 0; i < columns.size(); ++i)
      if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    throw EDatabaseError(Worded("The table of changes has no column '%1'", "В таблице изменений нет столбца «%1»").arg(name));
  };
  // Resolved once, before any row is read, so a missing column throws even when the table is
  // empty.
  const qsizetype id = at(ID_Zapisi), table = at(Tablitsa), key = at(Klyuch), card = at(historycolumn::ID_GOST),
                  kind = at(Vid), account = at(Polzovatel), workstation = at(Rabochee_Mesto), time = at(Vremya),
                  values = at(Znacheniya);
  QVector<THistoryEntry> entries;
  read(columns, [&](qint64, QVector<QVariant>& v) {
    entries.append({v[id].toLongLong(), UtcOf(v[time]), v[table].toString(), v[key].toLongLong(), v[card],
                    v[kind].toString(), v[account].toString(), v[workstation].toString(),
                    DecodedChanges(v[values].toString())});
  });
  SortNewestFirst(entries);
  return entries;
}
}  // namespace

void SortNewestFirst(QVector<THistoryEntry>& entries) {
  // The id decides between equal times, since std::sort does not keep the order of equal entries.
  std::sort(entries.begin(), entries.end(), [](const THistoryEntry& x, const THistoryEntry& y) {
    return x.timeUtc != y.timeUtc ? x.timeUtc > y.timeUtc : x.id > y.id;
  });
}

bool KeepsHistory(TStoreConnection& store) {
  // Asking for the columns serves as the test; exceptions of other types pass through.
  try {
    store.Columns(historycolumn::Table);
    return true;
  } catch (const EDatabaseError&) {
    return false;
  }
}

QVector<THistoryEntry> ReadHistoryEntries(TStoreConnection& store) {
  return ReadEntries(store, [&](const QVector<TStoreColumn>& columns, const auto& row) {
    store.ReadAll(historycolumn::Table, columns, row);
  });
}

QVector<THistoryEntry> ReadHistoryEntries(TStoreConnection& store, const QString& column, const QVariant& value) {
  return ReadEntries(store, [&](const QVector<TStoreColumn>& columns, const auto& row) {
    store.ReadMatching(historycolumn::Table, columns, column, value, row);
  });
}
