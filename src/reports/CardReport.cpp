/*
 * Builds the report of one card, the current one: its fields as pairs of caption and text, then
 * its amendments, its issued copies and its history. The card's row is found first, because each
 * field value is read from the list by that row. The sections stand in the order of the calls on
 * the writer, which Finish turns into the report.
 */
#include "CardHistorySection.h"
#include "CardIndexNames.h"
#include "CardList.h"
#include "ReportRows.h"
#include "ReportWriter.h"
#include "Reports.h"

namespace {
// A list of the card: its heading with the count, then its rows, or `none` when it is empty.
void ListSection(TReportWriter& w, const QString& heading, const QVector<TReportColumn>& columns,
                 const QVector<QStringList>& rows, const QString& none) {
  w.Section(QStringLiteral("%1: %2").arg(heading).arg(rows.size()));
  // With no rows the heading still shows the count 0, and the sentence takes the place of an empty
  // table.
  if (rows.isEmpty()) w.Line(none);
  else w.Table(columns, rows);
}
}  // namespace

TReport CardReport(const TCardIndexData& data, const QDate& today) {
  const TCardList list(data);
  const int row = CurrentCardRow(data);
  TReportWriter w(ReportTitle(TReportKind::Card), today);
  QVector<std::pair<QString, QString>> fields;
  for (int c = 0; c < list.Columns().size(); ++c)
    fields.append({list.Columns()[c].caption, DisplayText(list.Value(row, c), list.Columns()[c].kind)});
  w.Fields(fields);
  // The field names stand in the order of the columns, whose widths add up to 100.
  ListSection(w, QStringLiteral("Изменения"),
              {{QStringLiteral("Дата"), 15}, {QStringLiteral("№ Изменения"), 13}, {QStringLiteral("Изменение"), 72}},
              ShownRows(data.amendments, {dbname::Data_Izmeneniya, dbname::Nomer_Izmeneniya,
                                          dbname::Opisanie_Izmeneniya}),
              QStringLiteral("Изменений нет."));
  ListSection(w, QStringLiteral("Выданные копии"),
              {{QStringLiteral("Экземпляр"), 13}, {QStringLiteral("Структурное подразделение"), 67}, {QStringLiteral("Дата"), 20}},
              IssuedCopyRows(data),
              QStringLiteral("Копии не выдавались."));
  CardHistorySection(w, data);
  return w.Finish();
}
