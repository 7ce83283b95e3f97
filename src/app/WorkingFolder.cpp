/*
 * Finds and changes the folder the program works in. The paths in the connection settings are
 * resolved against the process's current folder, so a candidate is tested by making it current
 * first and then looking for the database file. A failed search or a refused folder therefore has
 * to put the old folder back.
 */
#include "WorkingFolder.h"

#include "ConnectionSettings.h"
#include "ConnectionString.h"
#include "Exceptions.h"
#include "Store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString kFolderKey = QStringLiteral("Start/Folder");

QSettings Settings() { return QSettings(QStringLiteral("Normfond"), QStringLiteral("Normfond")); }

// True when `folder` holds the database the settings name; the current folder stays `folder`.
bool EnterIfCardIndex(const QString& folder) {
  // The caller must have ruled out a database server, as CardIndexFiles is dereferenced below
  // without a test. An empty name, as from a setting never stored, is refused here.
  if (folder.isEmpty() || !QDir::setCurrent(folder)) return false;
  return QFileInfo(CardIndexFiles()->database).isFile();
}
}  // namespace

std::optional<TCardIndexFiles> CardIndexFiles() {
  const ConnectionSettings settings = ConnectionSettings::Load();
  if (settings.provider.compare(StoreProviderName(), Qt::CaseInsensitive) != 0) return std::nullopt;
  return TCardIndexFiles{TConnectionString::ResolvePath(settings.dataSource),
                         TConnectionString::ResolvePath(settings.systemDatabase)};
}

QString DesktopFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/normfond");
}

bool CardIndexThere() {
  const std::optional<TCardIndexFiles> files = CardIndexFiles();
  return !files || QFileInfo(files->database).isFile();
}

bool EnterWorkingFolder() {
  if (!CardIndexFiles()) return true;
  // Remembered before the search, because each candidate tried becomes the current folder.
  const QString started = QDir::currentPath();
  for (const QString& folder : {started, Settings().value(kFolderKey).toString(), DesktopFolder()})
    if (EnterIfCardIndex(folder)) return true;
  QDir::setCurrent(started);
  return false;
}

void OpenWorkingFolder(const QString& folder) {
  const QString previous = QDir::currentPath();
  if (!QDir::setCurrent(folder)) throw Exception(QStringLiteral("Не удаётся открыть папку «%1»").arg(folder));
  const QString database = CardIndexFiles().value_or(TCardIndexFiles{}).database;
  if (!QFileInfo(database).isFile()) {
    QDir::setCurrent(previous);
    throw Exception(QStringLiteral("В папке «%1» нет картотеки: нет файла «%2»").arg(folder, database));
  }
  // Stores the path Qt reports rather than the argument, so a relative folder is remembered as an
  // absolute one.
  Settings().setValue(kFolderKey, QDir::currentPath());
}
