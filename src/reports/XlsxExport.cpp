/*
 * Writes the card list as an xlsx workbook, a zip archive of XML parts streamed to the output
 * file. The sheet part is made of separately deflated pieces: the start with the header row, then
 * blocks of card rows built in parallel, then the tail, appended strictly in that order between
 * Begin and End. Texts too long for a cell are cut, and the cuts are collected in list order and
 * returned to the caller.
 */
#include "XlsxExport.h"

#include "CardList.h"
#include "DateText.h"
#include "ExportProgress.h"
#include "OutputFile.h"
#include "RowBlocks.h"
#include "SheetXml.h"
#include "XlsxParts.h"
#include "ZipArchive.h"

#include <QDateTime>

namespace {
const QString kSheetName = QStringLiteral("Картотека");

// A sheet's dates run from 1900 to 9999; others are written as the text the window shows.
bool HoldsAsDate(const QDateTime& value) { return value.date().year() >= 1900 && value.date().year() <= 9999; }

// The characters of `text` (a character outside the basic plane counted once).
qsizetype Characters(const QString& text) {
  qsizetype count = 0;
  // A surrogate pair counts by its high half alone, so a letter followed by an emoji is 3 UTF-16
  // units but 2 characters.
  for (qsizetype i = 0; i < text.size(); ++i)
    if (!text[i].isLowSurrogate()) ++count;
  return count;
}

// The first `characters` characters of `text`.
QString FirstCharacters(const QString& text, qsizetype characters) {
  qsizetype i = 0;
  // Steps over both halves of a pair at once, so the cut never leaves half a character at the end.
  for (qsizetype taken = 0; i < text.size() && taken < characters; ++taken) i += text[i].isHighSurrogate() ? 2 : 1;
  return text.left(i);
}

// The rows of a block of cards, compressed, and the texts cut in them.
struct TSheetBlock {
  TDeflatedPiece rows;
  QVector<TCutCell> cut;
};

// Makes the sheet rows of cards first..end-1.
void MakeBlock(const TCardList& list, int first, int end, TSheetBlock& block) {
  // Runs on several threads at once, so it only reads the list and writes to its own block.
  const auto& columns = list.Columns();
  const int designation = list.ColumnOf(QStringLiteral("Name_GOST"));
  QByteArray xml;
  TSheetRows sheet(xml, int(columns.size()));
  for (int r = first; r < end; ++r) {
    // Sheet row 0 holds the captions, so card 0 goes to sheet row 1.
    sheet.BeginRow(r + 1);
    for (int c = 0; c < columns.size(); ++c) {
      const QVariant value = list.Value(r, c);
      // An invalid value leaves no cell at all, while an empty string below still gets a cell
      // holding empty text.
      if (!value.isValid()) continue;
      if (columns[c].kind == TCellKind::Date) {
        const QDateTime date = value.toDateTime();
        if (HoldsAsDate(date)) sheet.Date(c, date);
        else sheet.Text(c, FormatDateTime(date));
        continue;
      }
      const QString text = value.toString();
      if (text.isEmpty()) {
        sheet.EmptyText(c);
        continue;
      }
      // Fewer UTF-16 units than the limit are fewer characters too.
      const qsizetype length = text.size() > kXlsxCellCharacters ? Characters(text) : 0;
      // A length of 0 means the text was short enough by its units and was not counted; otherwise
      // it is the true count, which the cut record keeps.
      if (length <= kXlsxCellCharacters) {
        sheet.Text(c, text);
        continue;
      }
      sheet.Text(c, FirstCharacters(text, kXlsxCellCharacters));
      block.cut.append({r + 1, list.Value(r, designation).toString(), columns[c].fieldName, columns[c].caption, length});
    }
  }
  sheet.EndRow();
  // False marks a piece that others follow; only the tail passes true.
  block.rows = Deflate(xml, false);
}

// The sheet part's start: its settings and the header row of the captions.
QByteArray SheetStart(const TCardList& list) {
  const auto& columns = list.Columns();
  QVector<int> widths;
  for (const TCardColumn& column : columns) widths.append(column.width);
  // The header takes row 0, so the last row's index equals the number of cards.
  QByteArray xml = SheetXmlHead(list.RowCount(), widths);
  TSheetRows header(xml, int(columns.size()));
  header.BeginRow(0);
  // Text looks at the first and last character, so every caption must be non-empty.
  for (int c = 0; c < columns.size(); ++c) header.Text(c, columns[c].caption, TXlsxStyle::Bold);
  header.EndRow();
  return xml;
}
}  // namespace

QVector<TCutCell> WriteXlsx(const TCardList& list, const QString& path, const TProgressCallback& progress,
                            const QString& shownName) {
  const int rows = list.RowCount();
  const int lastColumn = int(list.Columns().size()) - 1;
  TOutputFile file(path, shownName.isEmpty() ? path : shownName);
  TZipArchive zip(file);
  zip.Add("[Content_Types].xml", XlsxContentTypesXml());
  zip.Add("_rels/.rels", XlsxRootRelsXml());
  zip.Add("xl/_rels/workbook.xml.rels", XlsxWorkbookRelsXml());
  zip.Begin("xl/worksheets/sheet1.xml");
  zip.Append(Deflate(SheetStart(list), false));
  QVector<TCutCell> cut;
  TExportProgress told(progress, rows);
  InBlocksOfRows<TSheetBlock>(
      rows, [&](int first, int end, TSheetBlock& block) { MakeBlock(list, first, end, block); },
      [&](const TSheetBlock& block) {
        // Blocks arrive here one by one on the calling thread, so the archive and the list of cuts
        // need no lock.
        zip.Append(block.rows);
        cut += block.cut;
      },
      told);
  zip.Append(Deflate(SheetXmlTail(rows, lastColumn), true));
  zip.End();
  // With 10 cards and 3 columns the range is $A$1:$C$11, header included.
  zip.Add("xl/workbook.xml", XlsxWorkbookXml(kSheetName, SheetRange(rows, lastColumn, true)));
  zip.Add("xl/theme/theme1.xml", XlsxThemeXml());
  zip.Add("xl/styles.xml", XlsxStylesXml());
  zip.Add("docProps/core.xml", XlsxCorePropertiesXml(QDateTime::currentDateTimeUtc()));
  zip.Add("docProps/app.xml", XlsxAppPropertiesXml(kSheetName));
  zip.Finish();
  file.Close();
  return cut;
}
