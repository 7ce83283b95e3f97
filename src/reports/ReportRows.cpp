/*
 * Reads the data sets and the card list into plain text rows and writes them as a report's card
 * table. Values pass through the same display formatting whether they come from a data set or the
 * list, and the texts of a row keep the order of the requested field names, so columns given to
 * the table must follow that order too.
 */
#include "ReportRows.h"

#include "CardIndexNames.h"
#include "CardList.h"
#include "DataSet.h"
#include "Exceptions.h"

namespace {
// "Отбор: обозначение содержит «…»" for a filtered list; empty otherwise.
QString FilterLine(const TCardIndexData& data) {
  if (data.filterText.isEmpty()) return {};
  return QStringLiteral("Отбор: обозначение содержит «%1»").arg(data.filterText);
}
}  // namespace

int CurrentCardRow(const TCardIndexData& data) {
  // A missing or inactive data set gives -1 and so ends in the same exception as an empty list.
  // Record numbers count from 1 and list rows from 0: record 1 is row 0.
  const int recNo = data.cards && data.cards->Active() ? data.cards->RecNo() : -1;
  if (recNo < 1) throw Exception(QStringLiteral("Нет текущей карточки: список пуст"));
  return recNo - 1;
}

QVector<QStringList> ShownRows(const TDataSet* dataSet, const QStringList& fieldNames) {
  QVector<QStringList> rows;
  if (!dataSet || !dataSet->Active()) return rows;
  // Fields are looked up once, before the loop, and serve every row.
  QVector<const TField*> fields;
  for (const QString& name : fieldNames) fields.append(dataSet->FieldByName(name));
  for (int r = 0; r < dataSet->RecordCount(); ++r) {
    QStringList texts;
    for (const TField* f : fields) texts.append(f->FormatValue(dataSet->DisplayValue(r, f)));
    rows.append(texts);
  }
  return rows;
}

QVector<QStringList> IssuedCopyRows(const TCardIndexData& data) {
  return ShownRows(data.copies, {dbname::Nomer_Ekzemplyara, dbname::Podrazdelenie,
                                 dbname::Data_Vydachi});
}

QStringList CardTexts(const TCardList& list, int row, const QStringList& fieldNames) {
  QStringList texts;
  for (const QString& name : fieldNames) {
    const int c = list.ColumnOf(name);
    texts.append(DisplayText(list.Value(row, c), list.Columns()[c].kind));
  }
  return texts;
}

void CardTable(TReportWriter& w, const TCardIndexData& data, const QVector<TReportColumn>& columns,
               const QVector<QStringList>& rows) {
  const QString filter = FilterLine(data);
  if (!filter.isEmpty()) w.Line(filter);
  w.Line(QStringLiteral("Всего документов: %1").arg(rows.size()));
  w.Table(columns, rows);
}
