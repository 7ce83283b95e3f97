#include "SheetXml.h"

#include "CellBytes.h"

#include <algorithm>
#include <charconv>

namespace {
// A number as a sheet holds it: the shortest of 16 significant digits.
void AppendDecimal(double value, QByteArray& out) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 16).ptr;
  out.append(digits, end - digits);
}

// The width a sheet stores for a column of `characters` digits of its 7-pixel default
// font: the pixels they take with the 5 of padding, in 1/256ths of a digit.
double StoredWidth(int characters) { return int((characters * 7 + 5) / 7.0 * 256) / 256.0; }

// The sheet's serial number of a date and time: days since 1899-12-30, counting the
// 29 February 1900 that sheets take to have been, with the time as a fraction of the day.
double SerialDate(const QDateTime& value) {
  static const qint64 kEpoch = QDate(1899, 12, 30).toJulianDay();
  const QDate d = value.date();
  const QTime t = value.time();
  qint64 days = d.toJulianDay() - kEpoch;
  if (d < QDate(1900, 3, 1)) --days;
  const double seconds = (t.hour() * 3600 + t.minute() * 60 + (t.second() + t.msec() / 1000.0)) / 86400.0;
  return double(days) + seconds;
}

bool IsXmlSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// Writes ASCII character `c` of a text cell at `p` as XML character data: &, < and > as
// references, and the control characters XML cannot hold (all but tab and line feed) as
// the escape _xHHHH_ sheets read; returns where it ends.
char* XmlCharacter(char c, char* p) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x20 || c == '\t' || c == '\n') {
    if (c == '&') return std::copy_n("&amp;", 5, p);
    if (c == '<') return std::copy_n("&lt;", 4, p);
    if (c == '>') return std::copy_n("&gt;", 4, p);
    *p = c;
    return p + 1;
  }
  static const char kHex[] = "0123456789ABCDEF";
  const char escape[] = {'_', 'x', '0', '0', kHex[u >> 4], kHex[u & 0xF], '_'};
  return std::copy_n(escape, sizeof escape, p);
}
constexpr qsizetype kWidestXmlCharacter = 7;

// The name of sheet column `column` (from 0): A … Z, AA, ….
QByteArray SheetColumnName(int column) {
  QByteArray name;
  for (int n = column + 1; n > 0; n = (n - 1) / 26) name.prepend(char('A' + (n - 1) % 26));
  return name;
}
}  // namespace

QByteArray SheetRange(int lastRow, int lastColumn, bool absolute) {
  const QByteArray mark = absolute ? "$" : "";
  return mark + "A" + mark + "1:" + mark + SheetColumnName(lastColumn) + mark + QByteArray::number(lastRow + 1);
}

QByteArray SheetXmlHead(int lastRow, const QVector<int>& widths) {
  QByteArray head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
      R"(<dimension ref=")" +
      SheetRange(lastRow, int(widths.size()) - 1) +
      R"("/><sheetViews><sheetView tabSelected="1" workbookViewId="0">)"
      R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/><selection pane="bottomLeft"/>)"
      R"(</sheetView></sheetViews><sheetFormatPr defaultRowHeight="15"/><cols>)";
  for (int c = 0; c < widths.size(); ++c) {
    head += R"(<col min=")" + QByteArray::number(c + 1) + R"(" max=")" + QByteArray::number(c + 1) + R"(" width=")";
    AppendDecimal(StoredWidth(widths[c]), head);
    head += R"(" customWidth="1"/>)";
  }
  return head + "</cols><sheetData>";
}

QByteArray SheetXmlTail(int lastRow, int lastColumn) {
  return R"(</sheetData><autoFilter ref=")" + SheetRange(lastRow, lastColumn) +
         R"("/><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)";
}

TSheetRows::TSheetRows(QByteArray& out, int columns) : out_(out) {
  for (int c = 0; c < columns; ++c) columnNames_.append(SheetColumnName(c));
}

void TSheetRows::BeginRow(int row) {
  EndRow();
  rowNumber_.clear();
  AppendNumber(row + 1, rowNumber_);
}

void TSheetRows::EndRow() {
  if (opened_) out_ += "</row>";
  opened_ = false;
}

void TSheetRows::Open(int column, TXlsxStyle style) {
  if (!opened_) out_ += "<row r=\"" + rowNumber_ + "\">";
  opened_ = true;
  out_ += "<c r=\"";
  out_ += columnNames_[column];
  out_ += rowNumber_;
  out_ += '"';
  if (style != TXlsxStyle::Plain) {
    out_ += " s=\"";
    AppendNumber(int(style), out_);
    out_ += '"';
  }
}

void TSheetRows::Text(int column, QStringView text, TXlsxStyle style) {
  Open(column, style);
  // Blanks at either end are kept only when the cell says so.
  out_ += IsXmlSpace(text.front()) || IsXmlSpace(text.back()) ? R"( t="inlineStr"><is><t xml:space="preserve">)"
                                                                : R"( t="inlineStr"><is><t>)";
  AppendUtf8(text, out_, kWidestXmlCharacter, XmlCharacter);
  out_ += "</t></is></c>";
}

void TSheetRows::EmptyText(int column) {
  Open(column, TXlsxStyle::Plain);
  out_ += R"( t="str"><f>""</f><v></v></c>)";
}

void TSheetRows::Date(int column, const QDateTime& value) {
  Open(column, value.time() == QTime(0, 0) ? TXlsxStyle::Date : TXlsxStyle::DateTime);
  out_ += "><v>";
  AppendDecimal(SerialDate(value), out_);
  out_ += "</v></c>";
}
