#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Readers of the files the program writes that share no code with the writers.

// One cell of a sheet as openpyxl reads it: "none" for a cell the sheet does not hold,
// "formula" (value: its text), "date" (value: ISO date and time), "s" for text, "n" for a number.
struct TSheetCell {
  QString type;
  QString value;
  QString numberFormat;
  bool bold = false;
};

// The first sheet of an XLSX workbook and its settings.
struct TSheet {
  QString title;
  QString freezePanes;  // the top left cell that is not frozen, "A2" below a frozen first row
  QString autoFilter;   // the autofilter's range, "A1:J43"
  QVector<double> widths;
  QVector<QVector<TSheetCell>> rows;
};

// Reads `path` with openpyxl; fails the test (and returns an empty sheet) when it cannot.
TSheet ReadXlsx(const QString& path);
// The part `member` of the XLSX (zip) file `path` ("xl/worksheets/sheet1.xml"), read by
// Python's zipfile; fails the test when it cannot.
QString XlsxPart(const QString& path, const QString& member);
// Reads `path` with Python's csv module (the byte-order mark dropped); one list a record.
QVector<QStringList> ReadCsv(const QString& path);
// The text of a PDF file by pdftotext, pages separated by form feeds; `layout` keeps columns.
// Fails the test when pdftotext finds a fault in the file's structure.
QString PdfText(const QString& path, bool layout = false);
// The pages of a PDF file by pdftotext, each page's text.
QStringList PdfPages(const QString& path, bool layout = false);
// Page `page` (from 1) of a PDF file as pdftoppm renders it at 300 dpi: the bytes of its
// PPM image. Fails the test (and returns nothing) when it cannot.
QByteArray PdfPageImage(const QString& path, int page);
// The title of a PDF file's information, by pdfinfo.
QString PdfTitle(const QString& path);
