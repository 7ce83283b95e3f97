/*
 * Puts a backup in the place of the working card index. The steps run from harmless to final: a
 * file is chosen, opened to count its cards, described in a question, then the windows are closed,
 * and only after that are the files replaced. Each step can end the run, by a false result or an
 * exception, before the card index is touched.
 */
#include "CardIndexRestore.h"

#include "Application.h"
#include "Backup.h"
#include "CopyProgressBox.h"
#include "DatabaseAccess.h"
#include "Exceptions.h"
#include "Form.h"
#include "Sqlite.h"
#include "WorkingFolder.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace {
const QString kCaption = QStringLiteral("Восстановление картотеки");

// "1 карточка", "3 карточки", "5 карточек".
QString Cards(qlonglong n) {
  // The last two digits choose the word, since 11 to 14 take the third form whatever their last
  // digit. So 12 gives "карточек" although its last digit is 2, while 21 gives "карточка" and 22
  // "карточки"; 0 falls under "карточек".
  const qlonglong tens = n % 100, ones = n % 10;
  const char* word = (tens >= 11 && tens <= 14) || ones == 0 || ones >= 5 ? "карточек"
                     : ones == 1                                          ? "карточка"
                                                                          : "карточки";
  return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

std::optional<QString> AskBackupFile() {
  QFileDialog dialog(QApplication::activeWindow(), kCaption);
  dialog.setObjectName(QStringLiteral("RestoreDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Резервные копии картотеки (*.backup)"), QStringLiteral("Все файлы (*)")});
  dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  // The list is checked as well as the answer, because first() needs a list that is not empty.
  if (Application->Interaction().ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return dialog.selectedFiles().first();
}

// The number of cards the backup holds; refuses a file that is no backup of a card index.
qlonglong CardsIn(const QString& backup) {
  // A folder is refused here too, before SQLite is asked to open the path.
  if (!QFileInfo(backup).isFile())
    throw Exception(QStringLiteral("Не удаётся восстановить «%1»: такого файла нет").arg(backup));
  TSqliteDatabase db(backup, DatabaseAccess(backup, false).mode);
  // Table names are unique in a SQLite database, so a count of 2 means that both tables are there;
  // a file with only one of them gives 1 and is refused.
  const QVariant tables = db.Value(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
                                                  "('GOST', 'Backup_Workgroup')"));
  if (tables.toInt() != 2)
    throw Exception(
        QStringLiteral("Не удаётся восстановить «%1»: это не резервная копия картотеки; ничего не изменено").arg(backup));
  return db.Value(QStringLiteral("SELECT count(*) FROM GOST")).toLongLong();
}

// Counting the cards also checks the file, so a wrong one throws before the question appears.
bool MayRestore(const QString& backup, const QString& database) {
  const QString made = QFileInfo(backup).lastModified().toString(QStringLiteral("dd.MM.yyyy H:mm"));
  QString text = QStringLiteral("Резервная копия «%1» сделана %2, в ней %3.")
                     .arg(QFileInfo(backup).fileName(), made, Cards(CardsIn(backup)));
  // With no database at that path there is nothing to lose, and the question leaves out the
  // warning.
  if (QFileInfo::exists(database))
    text += QStringLiteral("\nЗаменить ею открытую картотеку «%1»? Все окна будут закрыты, а изменения в ней после "
                           "этой копии пропадут.")
                .arg(database);
  else
    text += QStringLiteral("\nВосстановить её в «%1»?").arg(database);
  QMessageBox box(QMessageBox::Question, kCaption, text, QMessageBox::Yes | QMessageBox::Cancel,
                  QApplication::activeWindow());
  box.setObjectName(QStringLiteral("RestoreQuestion"));
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Восстановить"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
  // Enter pressed without reading must not replace the card index.
  box.setDefaultButton(QMessageBox::Cancel);
  return Application->Interaction().ExecDialog(box) == QMessageBox::Yes;
}
}  // namespace

bool RestoreCardIndexFromBackup() {
  const std::optional<TCardIndexFiles> files = CardIndexFiles();
  if (!files) throw Exception(QStringLiteral("Картотеку хранит сервер базы данных; восстанавливают её на сервере"));
  const std::optional<QString> backup = AskBackupFile();
  // The order matters: the windows are closed only after the user has agreed, and a window that
  // stays open stops the restore.
  if (!backup || !MayRestore(*backup, files->database) || !TForm::CloseAll()) return false;
  TCopyProgressBox progress(kCaption, QStringLiteral("Восстановление картотеки…"), QStringLiteral("RestoreProgress"));
  const TRestoredAccounts accounts = RestoreCardIndex(*backup, *files, true, progress.Callback());
  progress.Close();
  Application->Interaction().ShowMessage(
      kCaption, accounts == TRestoredAccounts::FromBackup
                    ? QStringLiteral("Картотека восстановлена из «%1» вместе с её учётными записями.").arg(*backup)
                    : QStringLiteral("Картотека восстановлена из «%1»; учётные записи папки сохранены.").arg(*backup));
  return true;
}
