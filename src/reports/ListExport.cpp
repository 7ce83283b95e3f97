/*
 * Writes the card list to an xlsx or csv file. The writer fills a temporary file, which takes the
 * target's place only after the writer has returned without an exception. The format is chosen by
 * the caller, who can get it from a name or from a path's suffix through the same comparison.
 */
#include "ListExport.h"

#include "CardList.h"
#include "Exceptions.h"
#include "PendingFile.h"

#include <QFileInfo>

namespace {
std::optional<TExportFormat> FormatCalled(const QString& name) {
  if (name.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) return TExportFormat::Xlsx;
  if (name.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) return TExportFormat::Csv;
  return std::nullopt;
}
}  // namespace

TExportFormat ExportFormatNamed(const QString& name) {
  if (const auto format = FormatCalled(name)) return *format;
  throw Exception(QStringLiteral("unknown export format '%1' (xlsx or csv)").arg(name));
}

// The suffix is what follows the last dot: "list.old.CSV" gives Csv, a name without a dot nothing.
std::optional<TExportFormat> ExportFormatOfPath(const QString& path) { return FormatCalled(QFileInfo(path).suffix()); }

TExportOutcome ExportList(const TCardIndexData& data, TExportFormat format, const QString& path,
                          const TProgressCallback& progress, TFormulaTexts texts) {
  const TCardList list(data);
  TPendingFile file(path);
  TExportOutcome outcome;
  if (format == TExportFormat::Xlsx) outcome.cut = WriteXlsx(list, file.TemporaryPath(), progress, path);
  else WriteCsv(list, file.TemporaryPath(), progress, texts, path);
  file.Commit();
  outcome.cards = list.RowCount();
  return outcome;
}
