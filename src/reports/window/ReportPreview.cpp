/*
 * Shows a report in Qt's print preview and adds a button that saves it as PDF. Nothing is painted
 * up front: the dialog emits paintRequested whenever it needs the pages, so the painting can run
 * more than once for one preview. Painting and saving both go through WithProgress, and the
 * handlers hold the report by reference, so it has to live until the dialog is closed.
 */
#include "ReportPreview.h"

#include "Application.h"
#include "ProgressWindow.h"
#include "ReportPrinting.h"
#include "SaveFileQuestion.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QToolBar>

#include <algorithm>
#include <functional>

namespace {
const QString kSavePdfCaption = QStringLiteral("Сохранить отчёт в PDF");

// Runs `job` under a progress box titled `caption` that shows once the job takes a while; its
// "Отмена" makes the job's progress callback cancel it (the job then throws EAbort).
void WithProgress(const QString& caption, const QString& label, const std::function<void(const TProgressCallback&)>& job) {
  // The box lives on the stack and the callback refers to it, so `job` must finish its work before
  // it returns and must not keep the callback.
  QProgressDialog progress(label, QStringLiteral("Отмена"), 0, 1, QApplication::activeWindow());
  SetUpProgressWindow(progress, QStringLiteral("ReportProgress"), caption);
  job([&progress](qint64 done, qint64 total) {
    // At least 1, since a range of 0 to 0 would show a busy indicator instead of a bar.
    progress.setMaximum(int(std::max<qint64>(total, 1)));
    return Application->Interaction().ShowProgress(progress, int(done));
  });
}

void SavePdf(const TReport& report) {
  const auto target = AskSaveTarget(kSavePdfCaption, DatedFileName(report.title, QStringLiteral("pdf")),
                                    {QStringLiteral("Документ PDF (*.pdf)")});
  if (!target) return;
  // When the save throws, a cancel included, the message below is not reached.
  WithProgress(kSavePdfCaption, QStringLiteral("Запись отчёта в %1…").arg(QFileInfo(target->path).fileName()),
               [&](const TProgressCallback& progress) { SaveReportPdf(report, target->path, progress); });
  Application->Interaction().ShowMessage(kSavePdfCaption, QStringLiteral("Отчёт записан в файл %1.").arg(target->path));
}

// The preview's own button for a PDF file, beside its print button.
void AddSavePdfAction(QPrintPreviewDialog& dialog, const TReport& report) {
  // Takes the first toolbar found among the dialog's children; without one the preview simply
  // opens without the PDF button.
  auto* toolbar = dialog.findChild<QToolBar*>();
  if (!toolbar) return;
  QAction* save = toolbar->addAction(QStringLiteral("Сохранить в PDF…"));
  save->setObjectName(QStringLiteral("SavePdf"));
  save->setToolTip(QStringLiteral("Сохранить отчёт в файл PDF"));
  // The dialog is the context object, so the connection ends with it. The work runs inside Guarded
  // because exceptions must not pass through Qt's signal delivery.
  QObject::connect(save, &QAction::triggered, &dialog, [&report] { Guarded([&] { SavePdf(report); }); });
}
// Large enough to read a whole page, within the screen the dialog opens on.
void FitToScreen(QDialog& dialog) {
  const QSize wanted(900, 1000);
  const QScreen* screen = dialog.screen();
  // Nine tenths of the free area, each side limited separately: 1920 by 1080 free gives 1728 by
  // 972, so the dialog becomes 900 by 972.
  const QSize room = screen ? screen->availableSize() * 0.9 : wanted;
  dialog.resize(wanted.boundedTo(room));
}
}  // namespace

void PreviewReport(const TReport& report) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(report.title);
  // Margins of 15 mm leave 180 by 267 mm of the A4 page for the report.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                    QPageLayout::Millimeter));
  QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("ReportPreview"));
  dialog.setWindowTitle(report.title);
  FitToScreen(dialog);
  // `target` is the printer the dialog passes for this request, so the pages are laid out for its
  // current settings.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&report](QPrinter* target) {
                     Guarded([&] {
                       WithProgress(report.title, QStringLiteral("Подготовка страниц отчёта…"),
                                    [&](const TProgressCallback& progress) { PaintReport(report, *target, progress); });
                     });
                   });
  AddSavePdfAction(dialog, report);
  Application->Interaction().ExecDialog(dialog);
}
