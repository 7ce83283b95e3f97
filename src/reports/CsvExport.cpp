/*
 * Writes the card list as CSV, one line at a time through a reused buffer. AppendField adds each
 * cell with the quoting it needs, and TCsvFile encodes the finished line and throws as soon as a
 * write falls short.
 */
#include "CsvExport.h"

#include "CardList.h"
#include "Exceptions.h"
#include "ExportProgress.h"

#include <QFile>

namespace {
bool NeedsQuotes(const QString& text) {
  return text.isEmpty() || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
         text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

void AppendField(QString& line, const QString& text) {
  if (!NeedsQuotes(text)) {
    line += text;
    return;
  }
  // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
  // too: A "B", C becomes "A ""B"", C".
  QString quoted = text;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  line += QLatin1Char('"') + quoted + QLatin1Char('"');
}

class TCsvFile {
 public:
  explicit TCsvFile(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail();
    Write(QByteArrayLiteral("\xEF\xBB\xBF"));
  }
  void WriteLine(const QString& line) { Write((line + QLatin1String("\r\n")).toUtf8()); }
  void Close() {
    // QFile buffers its writes, so a full disk may show only at this flush; closing through the
    // destructor would lose the error.
    if (!file_.flush()) Fail();
    file_.close();
  }

 private:
  void Write(const QByteArray& bytes) {
    if (file_.write(bytes) != bytes.size()) Fail();
  }
  [[noreturn]] void Fail() const {
    throw Exception(QStringLiteral("Не удаётся записать файл %1: %2").arg(file_.fileName(), file_.errorString()));
  }
  QFile file_;
};
}  // namespace

void WriteCsv(const TCardList& list, const QString& path, const TProgressCallback& progress) {
  const auto& columns = list.Columns();
  TCsvFile file(path);
  QString line;
  for (int c = 0; c < columns.size(); ++c) {
    if (c > 0) line += QLatin1Char(',');
    AppendField(line, columns[c].caption);
  }
  file.WriteLine(line);
  const int rows = list.RowCount();
  TExportProgress told(progress, rows);
  for (int r = 0; r < rows; ++r) {
    line.clear();
    for (int c = 0; c < columns.size(); ++c) {
      if (c > 0) line += QLatin1Char(',');
      const QVariant value = list.Value(r, c);
      // Null must bypass AppendField, which would write "" for the empty text.
      if (value.isValid()) AppendField(line, DisplayText(value, columns[c].kind));
    }
    file.WriteLine(line);
    told.RowDone(r + 1);
  }
  file.Close();
}
