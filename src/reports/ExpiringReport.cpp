/*
 * Builds the report of cards whose validity has ended or ends within a given number of days. The
 * shown cards are picked by date and sorted, and then each gets its field texts and a phrase for
 * the time left. The day of the report is passed in, so the limit and the phrases count from the
 * same date.
 */
#include "CardIndexNames.h"
#include "CardList.h"
#include "ReportRows.h"
#include "ReportWriter.h"
#include "Reports.h"

#include <QDateTime>
#include <algorithm>

namespace {
const QStringList kExpiringFields = {dbname::Name_GOST, dbname::Opisanie_GOST,
                                     dbname::ID_Sostoyanie_GOST, dbname::Srok_Deystviya};

// A picked card: its row in the list, by which its texts are read later, and its end date, kept
// for sorting and for the time left.
struct TExpiring {
  int row;
  QDate until;
};

// The shown cards whose validity ends on or before `last`, soonest first, ties in list order.
QVector<TExpiring> ExpiringCards(const TCardList& list, const QDate& last) {
  const int column = list.ColumnOf(dbname::Srok_Deystviya);
  QVector<TExpiring> found;
  for (int r = 0; r < list.RowCount(); ++r) {
    const QVariant value = list.Value(r, column);
    // A card with no end date is left out. There is no lower limit, so cards that expired long ago
    // are picked as well.
    if (value.isValid() && value.toDateTime().date() <= last) found.append({r, value.toDateTime().date()});
  }
  std::stable_sort(found.begin(), found.end(), [](const TExpiring& a, const TExpiring& b) { return a.until < b.until; });
  return found;
}

// Counts whole days from `today`: an end date three days back gives -3 and reads as expired 3 days
// ago, the same day gives 0, and a later one gives the days still to go.
QString Remaining(const QDate& today, const QDate& until) {
  const qint64 days = today.daysTo(until);
  if (days < 0) return QStringLiteral("истёк %1 дн. назад").arg(-days);
  if (days == 0) return QStringLiteral("истекает сегодня");
  return QStringLiteral("через %1 дн.").arg(days);
}
}  // namespace

TReport ExpiringReport(const TCardIndexData& data, int days, const QDate& today) {
  const TCardList list(data);
  const QDate last = today.addDays(days);
  const auto found = ExpiringCards(list, last);
  TReportWriter w(ReportTitle(TReportKind::Expiring), today);
  w.Line(QStringLiteral("Срок действия истёк или истекает в течение %1 дн., по %2 включительно")
             .arg(days)
             .arg(last.toString(QStringLiteral("dd.MM.yyyy"))));
  QVector<QStringList> rows;
  // The time left is no card field, so it is appended after the four texts to fill the fifth
  // column.
  for (const TExpiring& e : found) rows.append(CardTexts(list, e.row, kExpiringFields) << Remaining(today, e.until));
  CardTable(w, data,
            {{QStringLiteral("Обозначение"), 22},
             {QStringLiteral("Наименование"), 39},
             {QStringLiteral("Состояние"), 12},
             {QStringLiteral("Срок действия"), 12},
             {QStringLiteral("Осталось"), 15}},
            rows);
  return w.Finish();
}
