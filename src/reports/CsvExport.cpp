#include "CsvExport.h"

#include "CardList.h"
#include "CellBytes.h"
#include "ExportProgress.h"
#include "OutputFile.h"
#include "RowBlocks.h"

#include <algorithm>

namespace {
bool NeedsQuotes(QStringView text) {
  return text.isEmpty() ||
         std::any_of(text.begin(), text.end(), [](QChar c) { return c == u',' || c == u'"' || c == u'\n' || c == u'\r'; });
}

// Spreadsheets read a field that starts so as a formula, whatever the quotes around it.
bool LooksLikeFormula(QStringView text) {
  static const QString kStarts = QStringLiteral("=+-@\t\r");
  return !text.isEmpty() && kStarts.contains(text.front());
}

// Appends the field of `text` to `line`, after a ' when `neutralise`.
void AppendField(QByteArray& line, QStringView text, bool neutralise) {
  const bool quoted = NeedsQuotes(text);
  if (quoted) line += '"';
  if (neutralise) line += '\'';
  if (!quoted) {
    AppendUtf8(text, line);
    return;
  }
  AppendUtf8(text, line, 2, [](char c, char* p) {
    *p++ = c;
    if (c == '"') *p++ = c;
    return p;
  });
  line += '"';
}

// Appends the record of the columns' captions.
void AppendHeader(const QVector<TCardColumn>& columns, QByteArray& out) {
  for (int c = 0; c < columns.size(); ++c) {
    if (c > 0) out += ',';
    AppendField(out, columns[c].caption, false);
  }
  out += "\r\n";
}

// Appends the records of cards first..end-1.
void AppendRecords(const TCardList& list, int first, int end, TFormulaTexts texts, QByteArray& out) {
  const auto& columns = list.Columns();
  for (int r = first; r < end; ++r) {
    for (int c = 0; c < columns.size(); ++c) {
      if (c > 0) out += ',';
      const QVariant value = list.Value(r, c);
      if (!value.isValid()) continue;
      // A date's text holds nothing to quote and never looks like a formula.
      if (columns[c].kind == TCellKind::Date) {
        AppendDateText(value.toDateTime(), out);
        continue;
      }
      const QString text = value.toString();
      AppendField(out, text, texts == TFormulaTexts::Neutralised && LooksLikeFormula(text));
    }
    out += "\r\n";
  }
}
}  // namespace

void WriteCsv(const TCardList& list, const QString& path, const TProgressCallback& progress, TFormulaTexts texts,
              const QString& shownName) {
  TOutputFile file(path, shownName.isEmpty() ? path : shownName);
  QByteArray header = QByteArrayLiteral("\xEF\xBB\xBF");
  AppendHeader(list.Columns(), header);
  file.Write(header);
  const int rows = list.RowCount();
  TExportProgress told(progress, rows);
  InBlocksOfRows<QByteArray>(
      rows, [&](int first, int end, QByteArray& block) { AppendRecords(list, first, end, texts, block); },
      [&](const QByteArray& block) { file.Write(block); }, told);
  file.Close();
}
