#pragma once

#include "CardIndexData.h"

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
// The texts of the list's columns for `fieldNames` in card `row`.
QStringList CardTexts(const TCardList& list, int row, const QStringList& fieldNames);
// "Отбор: обозначение содержит «…»" for a filtered list; empty otherwise.
QString FilterLine(const TCardIndexData& data);
