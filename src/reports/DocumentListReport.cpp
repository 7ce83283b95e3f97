/*
 * Builds the report of all the cards the list shows, one table row a card, in the list's own
 * filter and order. The texts are collected first and then handed to the table whole.
 */
#include "CardIndexNames.h"
#include "CardList.h"
#include "ReportRows.h"
#include "ReportWriter.h"
#include "Reports.h"

namespace {
// The order is that of the columns in the table below: a field added or moved here needs the same
// change there, with the widths still adding up to 100.
const QStringList kListFields = {dbname::Name_GOST, dbname::Opisanie_GOST,
                                 dbname::ID_Sostoyanie_GOST, dbname::Papka_GOST,
                                 dbname::Srok_Deystviya};
}  // namespace

TReport DocumentListReport(const TCardIndexData& data, const QDate& today) {
  const TCardList list(data);
  TReportWriter w(ReportTitle(TReportKind::List), today);
  QVector<QStringList> rows;
  rows.reserve(list.RowCount());
  for (int r = 0; r < list.RowCount(); ++r) rows.append(CardTexts(list, r, kListFields));
  CardTable(w, data,
            {{QStringLiteral("Обозначение"), 22},
             {QStringLiteral("Наименование"), 43},
             {QStringLiteral("Состояние"), 13},
             {QStringLiteral("Папка"), 8},
             {QStringLiteral("Срок действия"), 14}},
            rows);
  return w.Finish();
}
