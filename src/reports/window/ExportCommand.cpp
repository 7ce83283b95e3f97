/*
 * Leads the user through an export: asks for the file, settles the format, runs the export under a
 * progress window and reports the result. An exception from ExportList skips the closing message
 * and goes on to the caller.
 */
#include "ExportCommand.h"

#include "Application.h"
#include "Exceptions.h"
#include "ListExport.h"
#include "ProgressWindow.h"
#include "SaveFileQuestion.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace {
const QString kCaption = QStringLiteral("Экспорт списка");
// The order matters: ExportListInteractively reads filter index 1 as CSV and the other as XLSX.
const QStringList kFilters = {QStringLiteral("Книга Excel (*.xlsx)"), QStringLiteral("Текст CSV, UTF-8 (*.csv)")};

// Names each text that the book holds only the beginning of.
QString CutCellsMessage(const QVector<TCutCell>& cut) {
  // One arg call fills both %1 places, as QString replaces every occurrence of the lowest marker.
  QStringList lines{QStringLiteral("Книга Excel вмещает в ячейку %1 знаков; в этих ячейках записаны только первые %1:")
                        .arg(kXlsxCellCharacters)};
  for (const TCutCell& cell : cut)
    lines.append(QStringLiteral("карточка %1 «%2», поле «%3»: %4 знаков").arg(cell.row).arg(cell.card, cell.caption).arg(cell.length));
  return lines.join(QLatin1Char('\n'));
}
}  // namespace

void ExportListInteractively(const TCardIndexData& data) {
  const auto target = AskSaveTarget(kCaption, DatedFileName(QStringLiteral("Картотека"), QStringLiteral("xlsx")),
                                    kFilters);
  if (!target) return;
  // The format told by the path comes first; the chosen filter decides only when the path tells
  // none.
  const TExportFormat format =
      ExportFormatOfPath(target->path).value_or(target->filter == 1 ? TExportFormat::Csv : TExportFormat::Xlsx);
  QProgressDialog progress(QStringLiteral("Экспорт списка в %1…").arg(QFileInfo(target->path).fileName()),
                           QStringLiteral("Отмена"), 0, 1, QApplication::activeWindow());
  SetUpProgressWindow(progress, QStringLiteral("ExportProgress"), kCaption);
  const TExportOutcome outcome = ExportList(data, format, target->path, [&progress](qint64 done, qint64 total) {
    // A maximum of 0 would turn the bar into a busy indicator, so an empty total counts as 1.
    progress.setMaximum(int(std::max<qint64>(total, 1)));
    return Application->Interaction().ShowProgress(progress, int(done));
  });
  // Closed first, so the progress box does not stand beside the message.
  progress.close();
  QString said = QStringLiteral("Список записан в файл %1.").arg(target->path);
  if (!outcome.cut.isEmpty()) said += QStringLiteral("\n\n") + CutCellsMessage(outcome.cut);
  Application->Interaction().ShowMessage(kCaption, said);
}
