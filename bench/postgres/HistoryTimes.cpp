/*
 * Makes the SQL that fills the table of changes and empties it again, and times the card index
 * while the table is full. The caller runs the fill first, then MeasureHistory, then the removal
 * if the store is to be kept. The workstation name in kFiller is the only link between fill and
 * removal, so both must use the same one.
 */
#include "HistoryTimes.h"

#include "ChangeHistory.h"
#include "Timing.h"

#include <algorithm>

namespace {
// The workstation name that marks the benchmark's made-up entries.
const QString kFiller = QStringLiteral("normfond-bench-fill");

QString Quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }
}  // namespace

QString FillHistorySql(const QString& dialect, qint64 entries, int cards) {
  using namespace historycolumn;
  const bool postgres = dialect == QStringLiteral("postgres");
  // The SQLite form gives the number 1 even for `entries` below 1, so the two dialects agree only
  // from one entry up.
  const QString numbers = postgres ? QStringLiteral("SELECT i FROM generate_series(1, %1) AS n(i)").arg(entries)
                                   : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                                    "SELECT i FROM n")
                                         .arg(entries);
  const QString time = postgres ? QStringLiteral("timestamp '2026-01-01 08:00:00'") : QStringLiteral("'2026-01-01 08:00:00'");
  // The key i % cards + 1 stays within 1 to `cards`, which must be at least 1: a million entries
  // over 200,000 cards give each card five. Each arg call fills the lowest markers left, so the
  // calls must keep this order.
  return QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) "
                        "SELECT 'GOST', i % %10 + 1, i % %10 + 1, 'Izmenenie', 'bench', '%11', %12, "
                        "'[[\"Opisanie_GOST\",\"было\",\"стало\"]]' FROM (%13) AS numbers")
      .arg(Quoted(Table), Quoted(Tablitsa), Quoted(Klyuch), Quoted(ID_GOST), Quoted(Vid), Quoted(Polzovatel),
           Quoted(Rabochee_Mesto), Quoted(Vremya), Quoted(Znacheniya))
      .arg(cards)
      .arg(kFiller, time, numbers);
}

QString RemoveFilledHistorySql() {
  return QStringLiteral("DELETE FROM %1 WHERE %2 = '%3'")
      .arg(Quoted(historycolumn::Table), Quoted(historycolumn::Rabochee_Mesto), kFiller);
}

HistoryTimes MeasureHistory(const QString& connectionString, const QString& dialect, const StoreStatement& run, int cards,
                            qint64 entries, int opens) {
  HistoryTimes times;
  times.entries = entries;
  times.open = LeastOpenMs(connectionString, opens);
  // The key is passed as a string, so the PostgreSQL text says that it is an integer.
  const QString read = QStringLiteral("SELECT * FROM %1 WHERE %2 = %3 ORDER BY %4")
                           .arg(Quoted(historycolumn::Table), Quoted(historycolumn::ID_GOST),
                                dialect == QStringLiteral("postgres") ? QStringLiteral("$1::integer") : QStringLiteral("?"),
                                Quoted(historycolumn::ID_Zapisi));
  constexpr int kCardsRead = 20;
  for (int i = 0; i < kCardsRead; ++i) {
    // With 200,000 cards this reads cards 1, 10001 and so on to 190001. With fewer than 20 some
    // repeat, but none goes above `cards`. The 64-bit product cannot overflow.
    const QString card = QString::number(1 + qint64(i) * cards / kCardsRead);
    times.cardHistory = std::max(times.cardHistory, TimedMs([&] { run(read, card); }));
  }
  return times;
}
