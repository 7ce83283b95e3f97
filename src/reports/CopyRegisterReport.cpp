/*
 * Builds the register of the copies issued of the current card: three lines that identify the
 * document, the total of copies, then a table with a row for each copy.
 */
#include "CardIndexNames.h"
#include "CardList.h"
#include "ReportRows.h"
#include "ReportWriter.h"
#include "Reports.h"

TReport CopyRegisterReport(const TCardIndexData& data, const QDate& today) {
  const TCardList list(data);
  const int row = CurrentCardRow(data);
  // The lines below take these texts by index, so the order of the names here must match card[0]
  // to card[2].
  const QStringList card = CardTexts(list, row, {dbname::Name_GOST, dbname::Opisanie_GOST,
                                                 dbname::ID_Sostoyanie_GOST});
  TReportWriter w(ReportTitle(TReportKind::Register), today);
  w.Line(QStringLiteral("Документ: %1").arg(card[0]), true);
  w.Line(QStringLiteral("Наименование: %1").arg(card[1]));
  w.Line(QStringLiteral("Состояние: %1").arg(card[2]));
  const auto rows = IssuedCopyRows(data);
  w.Line(QStringLiteral("Всего выдано копий: %1").arg(rows.size()));
  // The card report shows the same rows under three columns; here a fourth is added for a
  // signature.
  w.Table({{QStringLiteral("Экземпляр"), 14},
           {QStringLiteral("Структурное подразделение"), 44},
           {QStringLiteral("Дата выдачи"), 14},
           {QStringLiteral("Подпись"), 28}},
          rows, true);
  return w.Finish();
}
