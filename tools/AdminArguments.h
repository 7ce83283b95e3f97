#pragma once

#include "Exceptions.h"

#include <QString>
#include <QStringList>

// What the command line asks of normfond-admin.
struct AdminArguments {
  QString verb;     // "init", "user", "check" or "demo"; empty with `help`
  QString userVerb; // for "user": "add", "passwd", "remove" or "list"
  QString account;  // the account of "user add|passwd|remove"
  QString dir = QStringLiteral(".");
  QString initUser; // --user of "init"; empty: the login name
  bool passwordStdin = false;
  bool fastHash = false;
  bool help = false;
};

// Command-line arguments that make no sense; main answers them with the usage and exit 2.
class EUsageError : public Exception {
 public:
  using Exception::Exception;
};

// Reads the arguments after the program name; throws EUsageError for anything unknown,
// missing, extra or given to a command that does not take it.
AdminArguments ParseAdminArguments(const QStringList& args);

// The help text, ending in a line break.
QString AdminUsage();
