/*
 * Opens a card index directly when it is on a server, and for a folder only after the account's
 * password passes the check against the workgroup file; the password text is wiped whether the
 * check passes or throws.
 */
#include "AccountStore.h"

#include "CopyCommand.h"
#include "Credentials.h"
#include "PasswordPrompt.h"
#include "ServerCommands.h"
#include "Sodium.h"
#include "WorkingFolder.h"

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
  return OpenCardIndex(a.dir, user);
}
