/*
 * Finds the built package, and declines to choose when the folder holds several.
 */
#include "Unpacked.h"

#include <QDir>

QString BuiltPackage() {
  const QDir dir(QStringLiteral(NORMFOND_PACKAGE_DIR));
  const QStringList packages = dir.entryList({QStringLiteral("*.deb")}, QDir::Files);
  return packages.size() == 1 ? dir.filePath(packages.first()) : QString();
}
