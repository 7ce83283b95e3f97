#include "CardIndexBackup.h"

#include "Application.h"
#include "Backup.h"
#include "Exceptions.h"
#include "SaveFileQuestion.h"
#include "WorkingFolder.h"

#include <QApplication>
#include <QProgressDialog>

namespace {
const QString kCaption = QStringLiteral("Резервная копия");
constexpr int kShowProgressAfterMs = 400;
}  // namespace

void BackUpCardIndex() {
  const std::optional<TCardIndexFiles> files = CardIndexFiles();
  if (!files) throw Exception(QStringLiteral("Картотеку хранит сервер базы данных; её резервную копию делают на сервере"));
  const std::optional<TSaveTarget> target =
      AskSaveTarget(kCaption, DatedFileName(QStringLiteral("Картотека"), QStringLiteral("backup")),
                    {QStringLiteral("Резервные копии картотеки (*.backup)")});
  if (!target) return;
  QProgressDialog progress(QStringLiteral("Копирование картотеки…"), QStringLiteral("Стоп"), 0, 1,
                           QApplication::activeWindow());
  progress.setObjectName(QStringLiteral("BackupProgress"));
  progress.setWindowTitle(kCaption);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(kShowProgressAfterMs);
  progress.setAutoReset(false);
  // The user was asked before an existing file is replaced.
  BackupCardIndex(*files, target->path, true, [&progress](int copied, int total) {
    progress.setMaximum(total);
    return Application->Interaction().ShowProgress(progress, copied);
  });
  progress.close();
  Application->Interaction().ShowMessage(
      kCaption, QStringLiteral("Резервная копия картотеки записана в файл %1.").arg(target->path));
}
