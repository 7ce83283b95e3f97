#include "ExportCommand.h"

#include "Application.h"
#include "Exceptions.h"
#include "ListExport.h"
#include "SaveFileQuestion.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace {
const QString kCaption = QStringLiteral("Экспорт списка");
const QStringList kFilters = {QStringLiteral("Книга Excel (*.xlsx)"), QStringLiteral("Текст CSV, UTF-8 (*.csv)")};
constexpr int kShowProgressAfterMs = 400;
}  // namespace

void ExportListInteractively(const TCardIndexData& data) {
  const auto target = AskSaveTarget(kCaption, DatedFileName(QStringLiteral("Картотека"), QStringLiteral("xlsx")),
                                    kFilters);
  if (!target) return;
  const TExportFormat format =
      ExportFormatOfPath(target->path).value_or(target->filter == 1 ? TExportFormat::Csv : TExportFormat::Xlsx);
  QProgressDialog progress(QStringLiteral("Экспорт списка в %1…").arg(QFileInfo(target->path).fileName()),
                           QStringLiteral("Отмена"), 0, 1, QApplication::activeWindow());
  progress.setObjectName(QStringLiteral("ExportProgress"));
  progress.setWindowTitle(kCaption);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(kShowProgressAfterMs);
  progress.setAutoReset(false);
  ExportList(data, format, target->path, [&progress](qint64 done, qint64 total) {
    progress.setMaximum(int(std::max<qint64>(total, 1)));
    return Application->Interaction().ShowProgress(progress, int(done));
  });
  progress.close();
  Application->Interaction().ShowMessage(kCaption, QStringLiteral("Список записан в файл %1.").arg(target->path));
}
