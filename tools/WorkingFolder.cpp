/*
 * Builds both paths as text alone, so "DIR" and "DIR/" give the same ones.
 */
#include "WorkingFolder.h"

#include <QDir>

TCardIndexFiles FilesIn(const QString& dir) {
  return {QDir::cleanPath(dir + QStringLiteral("/Data/Baza.dat")), QDir::cleanPath(dir + QStringLiteral("/Data/data.dm"))};
}
