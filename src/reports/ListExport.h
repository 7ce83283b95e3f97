#pragma once

#include "CardIndexData.h"
#include "CsvExport.h"
#include "Progress.h"
#include "XlsxExport.h"

#include <QString>
#include <optional>

// The kinds of file the list is exported to.
enum class TExportFormat { Xlsx, Csv };

// The format named `name` ("xlsx" or "csv", any case); throws Exception for another name.
TExportFormat ExportFormatNamed(const QString& name);
// The format a file name asks for by its suffix; nothing for another suffix.
std::optional<TExportFormat> ExportFormatOfPath(const QString& path);

// What an export wrote: the number of cards, and the texts cut to fit a sheet's cells.
struct TExportOutcome {
  int cards = 0;
  QVector<TCutCell> cut;
};

// Exports the cards as the list of `data` shows them (see TCardList) to `path` in `format`,
// a CSV file's formula-like texts as `texts` says. The file is written under a temporary
// name and put in place only when complete: a failure or a cancel through `progress`
// (EAbort) leaves `path` as it was.
TExportOutcome ExportList(const TCardIndexData& data, TExportFormat format, const QString& path,
                          const TProgressCallback& progress = {}, TFormulaTexts texts = TFormulaTexts::Neutralised);
