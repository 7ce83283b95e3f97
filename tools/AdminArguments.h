#pragma once

#include "Exceptions.h"

#include <QString>
#include <QStringList>

// What the command line asks of normfond-admin.
struct AdminArguments {
  QString verb;     // "init", "user", "check", "demo", "import", "backup", "restore", "copy", "export"
                    // or "report"; empty with `help`
  QString userVerb; // for "user": "add", "passwd", "remove" or "list"
  QString account;  // the account of "user add|passwd|remove"
  QString dir = QStringLiteral(".");  // a working folder, or postgres:CONNINFO; for "copy" the destination
  QString copyFrom;                   // for "copy": the card index copied
  QString initUser; // --user of "init", "import", "export" and "report"; empty: the login name
  QString oldDatabase;                          // for "import": the Jet file read
  QString codePage = QStringLiteral("CP1251");  // --codepage of "import": of Jet 3 texts
  bool acceptWarnings = false;                  // --accept-warnings of "import"
  QString backupFile;                           // the file "backup" writes and "restore" reads
  bool replace = false;                         // --replace of "backup" and "restore"
  bool passwordStdin = false;
  bool fastHash = false;
  bool help = false;
  // What "export" and "report" write: --out, --format, --filter; the report's name, --card, --days.
  QString out, format, filter, reportName, card;
  int days = 90;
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
