#include "CsvExport.h"

#include "CardList.h"
#include "CellBytes.h"
#include "ExportProgress.h"
#include "OutputFile.h"
#include "RowBlocks.h"

#include <algorithm>

namespace {
bool NeedsQuotes(const char* text, qsizetype size) {
  return size == 0 || std::any_of(text, text + size, [](char c) { return c == ',' || c == '"' || c == '\n' || c == '\r'; });
}

// Spreadsheets read a field that starts so as a formula, whatever the quotes around it.
bool LooksLikeFormula(const char* text, qsizetype size) {
  return size > 0 && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' || text[0] == '\t' || text[0] == '\r');
}

// Appends the field of UTF-8 `text` to `line`, after a ' when `neutralise`.
void AppendField(QByteArray& line, const QByteArray& text, bool neutralise) {
  const qsizetype size = text.size();
  const char* bytes = text.constData();
  if (!NeedsQuotes(bytes, size)) {
    if (neutralise) line += '\'';
    line += text;
    return;
  }
  Reserve(line, 2 * size + 3);
  line += '"';
  if (neutralise) line += '\'';
  for (const char* p = bytes; p < bytes + size;) {
    const char* quoteAt = std::find(p, bytes + size, '"');
    line.append(p, quoteAt - p);
    if (quoteAt == bytes + size) break;
    line += "\"\"";
    p = quoteAt + 1;
  }
  line += '"';
}

// Appends the record of the columns' captions.
void AppendHeader(const QVector<TCardColumn>& columns, QByteArray& out) {
  QByteArray text;
  for (int c = 0; c < columns.size(); ++c) {
    if (c > 0) out += ',';
    text.clear();
    AppendUtf8(columns[c].caption, text);
    AppendField(out, text, false);
  }
  out += "\r\n";
}

// Appends the records of cards first..end-1.
void AppendRecords(const TCardList& list, int first, int end, TFormulaTexts texts, QByteArray& out) {
  const auto& columns = list.Columns();
  QByteArray text;
  for (int r = first; r < end; ++r) {
    for (int c = 0; c < columns.size(); ++c) {
      if (c > 0) out += ',';
      const QVariant value = list.Value(r, c);
      if (!value.isValid()) continue;
      text.clear();
      const bool isText = columns[c].kind == TCellKind::Text;
      if (isText) AppendUtf8(value.toString(), text);
      else AppendDateText(value.toDateTime(), text);
      AppendField(out, text, isText && texts == TFormulaTexts::Neutralised && LooksLikeFormula(text.constData(), text.size()));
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
