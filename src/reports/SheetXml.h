#pragma once

#include "XlsxParts.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringView>
#include <QVector>

// The reference A1:<last column><last row> of cells from A1 to (`lastRow`, `lastColumn`),
// both from 0; `absolute` puts $ before each part, as a workbook's names hold it.
QByteArray SheetRange(int lastRow, int lastColumn, bool absolute = false);
// What comes before the rows of the sheet part: the cells' range reaching (`lastRow`,
// `lastColumn`), the first row frozen, and the columns' `widths` in characters (from 1).
QByteArray SheetXmlHead(int lastRow, const QVector<int>& widths);
// What comes after the rows: the autofilter over the cells to (`lastRow`, `lastColumn`).
QByteArray SheetXmlTail(int lastRow, int lastColumn);

// Appends the XML of a sheet's rows, row after row and cell after cell left to right, to a
// buffer it does not own. A row without cells is left out, as a sheet holds it.
class TSheetRows {
 public:
  // Appends to `out`, whose rows have `columns` columns.
  TSheetRows(QByteArray& out, int columns);

  // Starts sheet row `row` (from 0), ending the one before.
  void BeginRow(int row);
  // Ends the last row begun.
  void EndRow();
  // Writes a text cell holding `text` (not empty, at most a cell's length).
  void Text(int column, QStringView text, TXlsxStyle style = TXlsxStyle::Plain);
  // Writes a cell holding the empty text, as the formula ="" does.
  void EmptyText(int column);
  // Writes a date cell of `value` (a year from 1900 to 9999) shown dd.mm.yyyy, with the
  // time when it is not midnight.
  void Date(int column, const QDateTime& value);

 private:
  // Appends the start of a cell: <c r="B7" and its style; a row begun opens first.
  void Open(int column, TXlsxStyle style);

  QByteArray& out_;
  QVector<QByteArray> columnNames_;
  QByteArray rowNumber_;  // the digits of the row begun
  bool opened_ = false;   // its <row> written
};
