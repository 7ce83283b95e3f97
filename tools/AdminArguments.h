#pragma once

#include "Exceptions.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <span>

struct TAdminCommand;

// What the command line asks of normfond-admin.
struct AdminArguments {
  const TAdminCommand* command = nullptr;  // the command asked for; null with `help`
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
  bool raw = false;  // --raw of "export": formula-like texts of a CSV file as stored
  QDate since{};     // --since of "history": the first day shown, in local time; invalid: from the start

  // The command's name as typed ("init", "user add"); empty with `help`.
  QString CommandName() const;
};

// Command-line arguments that make no sense; main answers them with the usage and exit 2.
class EUsageError : public Exception {
 public:
  using Exception::Exception;
};

// Reads the arguments after the program name as one of `commands` asks for them; throws
// EUsageError for a command not among them, and for an option or argument that is unknown,
// missing, extra or given to a command that does not take it.
AdminArguments ParseAdminArguments(std::span<const TAdminCommand> commands, const QStringList& args);

// The help text of `commands`, ending in a line break.
QString AdminUsage(std::span<const TAdminCommand> commands);
