#pragma once

#include "CardIndexData.h"
#include "ReportWriter.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TCardList;
class TDataSet;

// What the reports read off the data sets, as the windows show it.

// The row of the current card in the list; throws Exception when there is no current card.
int CurrentCardRow(const TCardIndexData& data);
// The texts of `fieldNames` in every row `dataSet` shows (lookups resolved, dates as shown).
QVector<QStringList> ShownRows(const TDataSet* dataSet, const QStringList& fieldNames);
// The texts of the current card's issued copies: number, department, date of issue.
QVector<QStringList> IssuedCopyRows(const TCardIndexData& data);
// The texts of the list's columns for `fieldNames` in card `row`.
QStringList CardTexts(const TCardList& list, int row, const QStringList& fieldNames);
// A table of cards: "Отбор: обозначение содержит «…»" when the list is filtered, the number
// of `rows` as "Всего документов", then the table of `columns` and `rows`.
void CardTable(TReportWriter& w, const TCardIndexData& data, const QVector<TReportColumn>& columns,
               const QVector<QStringList>& rows);
