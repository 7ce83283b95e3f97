#include "AccountStore.h"

#include "CopyCommand.h"
#include "Credentials.h"
#include "DatabaseAccess.h"
#include "PasswordPrompt.h"
#include "ServerCommands.h"
#include "Sodium.h"
#include "SqliteConnection.h"
#include "WorkingFolder.h"

#include <QFileInfo>

std::unique_ptr<TStoreConnection> OpenAsAccount(const AdminArguments& a, const QString& user) {
  if (NamesServer(a.dir)) return OpenCardIndex(a.dir);
  QString password = ReadPassword(user, a.passwordStdin);
  try {
    CheckAccount(FilesIn(a.dir).workgroup, user, password);
  } catch (...) {
    WipeText(password);
    throw;
  }
  WipeText(password);
  const QString path = FilesIn(a.dir).database;
  if (!QFileInfo(path).isFile())
    throw Exception(QStringLiteral("%1 holds no card index; make one with 'normfond-admin init' first").arg(path));
  return std::make_unique<TSqliteConnection>(path, DatabaseAccess(path, false), TSqliteOptions{}, user);
}
