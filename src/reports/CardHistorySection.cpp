/*
 * Writes the change history of the current card as a report section. It ends early with a single
 * line when no history is kept or nothing is recorded; otherwise each entry becomes one table row,
 * worded with the names from the three reference lists.
 */
#include "CardHistorySection.h"

#include "CardHistory.h"
#include "CardIndexNames.h"
#include "DataSet.h"

void CardHistorySection(TReportWriter& w, const TCardIndexData& data) {
  const auto store = OpenStoreConnection(data.cards->ConnectionString);
  if (!KeepsHistory(*store)) {
    w.Section(QStringLiteral("История изменений"));
    w.Line(QStringLiteral("Картотека не ведёт историю изменений."));
    return;
  }
  // Read before the heading is written: the heading shows the count, and a failed read leaves no
  // heading behind.
  const QVector<THistoryEntry> entries =
      ReadCardHistory(*store, data.cards->FieldByName(dbname::ID_GOST)->Value().toLongLong());
  w.Section(QStringLiteral("История изменений: %1").arg(entries.size()));
  if (entries.isEmpty()) return w.Line(QStringLiteral("Изменений не записано."));
  const TReferenceNames names(data.statuses, data.departments, data.oksCodes);
  QVector<QStringList> rows;
  rows.reserve(entries.size());
  for (const THistoryEntry& entry : entries) {
    const TCardHistoryLine line = CardHistoryLine(entry, names);
    // All parts of one change share a cell, one below the other.
    rows.append({HistoryTimeText(line.time), line.account, line.workstation, line.what.join(QLatin1Char('\n'))});
  }
  w.Table({{QStringLiteral("Время"), 17}, {QStringLiteral("Пользователь"), 16}, {QStringLiteral("Рабочее место"), 15},
           {QStringLiteral("Что"), 52}},
          rows);
}
