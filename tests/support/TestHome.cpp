/*
 * Points the home and XDG variables into one temporary folder, whose static owner removes it at
 * exit.
 */
#include "TestHome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

void IsolateTestHome() {
  static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/normfond-test-home-XXXXXX"));
  // Going on would leave the tests working on the user's real settings.
  if (!home.isValid()) std::abort();
  const QByteArray path = QFile::encodeName(home.path());
  qputenv("HOME", path);
  qputenv("XDG_CONFIG_HOME", path + "/.config");
  qputenv("XDG_DATA_HOME", path + "/.local/share");
  qputenv("XDG_CACHE_HOME", path + "/.cache");
  qputenv("XDG_RUNTIME_DIR", path + "/run");
  QDir().mkpath(QFile::decodeName(path + "/run"));
  // The XDG rules demand a runtime folder open to its owner alone.
  QFile::setPermissions(QFile::decodeName(path + "/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
