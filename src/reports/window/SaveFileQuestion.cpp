/*
 * Asks where to save a file and builds dated names to propose for it. AskSaveTarget puts up to two
 * questions through the application's interaction: the file dialog and, for a path that exists,
 * the replace question. Turning down either gives nullopt. Nothing is written here, so the caller
 * does the saving with the returned path and filter index.
 */
#include "SaveFileQuestion.h"

#include "Application.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
QString DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The suffix of the first pattern of a filter such as "Книга Excel (*.xlsx)".
QString SuffixOf(const QString& filter) {
  const auto match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
  return match.hasMatch() ? match.captured(1) : QString();
}

bool MayReplace(const QString& path) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Подтверждение"),
                  QStringLiteral("Файл «%1» уже существует.\nЗаменить его?").arg(QFileInfo(path).fileName()),
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  box.setObjectName(QStringLiteral("ConfirmReplace"));
  box.setDefaultButton(QMessageBox::No);
  return Application->Interaction().ExecDialog(box) == QMessageBox::Yes;
}
}  // namespace

QString DatedFileName(const QString& stem, const QString& suffix) {
  QString name = stem + QLatin1Char(' ') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  // Runs before the suffix is added, so only the stem and date are altered: stem "A/B" becomes
  // "A_B 2024-05-01.xlsx" for suffix "xlsx".
  name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
  return name + QLatin1Char('.') + suffix;
}

std::optional<TSaveTarget> AskSaveTarget(const QString& caption, const QString& proposedName, const QStringList& filters) {
  QFileDialog dialog(QApplication::activeWindow(), caption);
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The replace question below is the program's own, so tests can answer it.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters(filters);
  dialog.selectFile(QDir(DocumentsFolder()).filePath(proposedName));
  if (Application->Interaction().ExecDialog(dialog) != QDialog::Accepted) return std::nullopt;
  QString path = dialog.selectedFiles().value(0);
  if (path.isEmpty()) return std::nullopt;
  // A filter text not found in the list gives -1, which is raised to 0, the first filter.
  const int filter = int(std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0));
  // Must come before the existence check, so that the check and the question concern the final
  // name: "list" is tested as "list.xlsx".
  if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + SuffixOf(filters.value(filter));
  if (QFileInfo::exists(path) && !MayReplace(path)) return std::nullopt;
  return TSaveTarget{path, filter};
}
