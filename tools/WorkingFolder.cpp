/*
 * Joins fixed names to a folder and tidies the resulting paths.
 */
#include "WorkingFolder.h"

#include <QDir>

TFolderFiles FilesIn(const QString& dir) {
  return {QDir::cleanPath(dir + QStringLiteral("/Data/Baza.dat")), QDir::cleanPath(dir + QStringLiteral("/Data/data.dm"))};
}
