/*
 * Backs up the card index of the working folder. The files to copy come from CardIndexFiles, the
 * place from the user, and BackupCardIndex does the copying while it reports to the progress box.
 * A store without files is refused before any question is asked.
 */
#include "CardIndexBackup.h"

#include "Application.h"
#include "Backup.h"
#include "CopyProgressBox.h"
#include "Exceptions.h"
#include "SaveFileQuestion.h"
#include "WorkingFolder.h"


namespace {
const QString kCaption = QStringLiteral("Резервная копия");
}  // namespace

void BackUpCardIndex() {
  const std::optional<TCardIndexFiles> files = CardIndexFiles();
  if (!files) throw Exception(QStringLiteral("Картотеку хранит сервер базы данных; её резервную копию делают на сервере"));
  const std::optional<TSaveTarget> target =
      AskSaveTarget(kCaption, DatedFileName(QStringLiteral("Картотека"), QStringLiteral("backup")),
                    {QStringLiteral("Резервные копии картотеки (*.backup)")});
  if (!target) return;
  TCopyProgressBox progress(kCaption, QStringLiteral("Копирование картотеки…"), QStringLiteral("BackupProgress"));
  // The user was asked before an existing file is replaced.
  BackupCardIndex(*files, target->path, true, progress.Callback());
  // Taken down before the message, so that the finished box does not stay on screen beside it.
  progress.Close();
  Application->Interaction().ShowMessage(
      kCaption, QStringLiteral("Резервная копия картотеки записана в файл %1.").arg(target->path));
}
