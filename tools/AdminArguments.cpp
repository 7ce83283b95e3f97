/*
 * Turns the command line of the administration tool into an AdminArguments or throws EUsageError
 * with the reason. The command comes off the front first, and its CommandShape then decides which
 * options and how many positional arguments are allowed. Options go into the result as they are
 * met, while positional arguments are collected, counted at the end and only then given their
 * meaning. Passwords are not accepted as arguments; there is just a flag to read one from standard
 * input.
 */
#include "AdminArguments.h"

namespace {
// The options one command takes, and how many positional arguments.
struct CommandShape {
  // True only for the "user" commands; the others name their folders as positional arguments.
  bool takesDirOption = false;
  bool takesUser = false;
  // Covers both --password-stdin and --fast-hash.
  bool takesPassword = false;
  int minPositional = 0;
  int maxPositional = 0;
  // Covers both --codepage and --accept-warnings. ShapeOf fills the fields by position, so a new
  // one belongs at the end, with a default.
  bool takesImportOptions = false;
  bool takesReplace = false;
};

// Expects a verb that TakeVerb has accepted. Values follow the field order of CommandShape, and
// those left out stay false: import's {false, true, true, 2, 2, true} means no --dir, --user and
// password options allowed, exactly two positional arguments, and the import options. A verb
// without a line here would fall through to the shape of "user list".
CommandShape ShapeOf(const AdminArguments& a) {
  if (a.verb == QLatin1String("init")) return {false, true, true, 0, 1};
  if (a.verb == QLatin1String("import")) return {false, true, true, 2, 2, true};
  if (a.verb == QLatin1String("backup") || a.verb == QLatin1String("restore"))
    return {false, false, false, 2, 2, false, true};
  if (a.verb == QLatin1String("copy")) return {false, false, false, 2, 2};
  if (a.verb == QLatin1String("check") || a.verb == QLatin1String("demo")) return {false, false, false, 0, 1};
  if (a.verb == QLatin1String("export")) return {false, true, true, 0, 1};
  if (a.verb == QLatin1String("report")) return {false, true, true, 2, 2};
  if (a.userVerb == QLatin1String("add") || a.userVerb == QLatin1String("passwd")) return {true, false, true, 1, 1};
  if (a.userVerb == QLatin1String("remove")) return {true, false, false, 1, 1};
  return {true, false, false, 0, 0};  // user list
}

QString CommandName(const AdminArguments& a) {
  return a.userVerb.isEmpty() ? a.verb : a.verb + QLatin1Char(' ') + a.userVerb;
}

// Takes the verb (and for "user" its sub-verb) off the front of `rest`.
void TakeVerb(AdminArguments& a, QStringList& rest) {
  // The command has to be the first argument; options may only follow it.
  if (rest.isEmpty()) throw EUsageError(QStringLiteral("no command given"));
  a.verb = rest.takeFirst();
  static const QStringList verbs = {QStringLiteral("init"), QStringLiteral("user"), QStringLiteral("check"),
                                    QStringLiteral("demo"), QStringLiteral("import"), QStringLiteral("backup"),
                                    QStringLiteral("restore"), QStringLiteral("copy"), QStringLiteral("export"),
                                    QStringLiteral("report")};
  if (!verbs.contains(a.verb)) throw EUsageError(QStringLiteral("unknown command '%1'").arg(a.verb));
  // For the other commands `userVerb` stays empty, which CommandName and ShapeOf rely on.
  if (a.verb != QLatin1String("user")) return;
  static const QStringList userVerbs = {QStringLiteral("add"), QStringLiteral("passwd"), QStringLiteral("remove"),
                                        QStringLiteral("list")};
  // The sub-verb must follow at once: "user --dir X add" is refused because "--dir" is not a
  // sub-verb. The test for an empty list comes first since first() needs an element.
  if (rest.isEmpty() || !userVerbs.contains(rest.first()))
    throw EUsageError(QStringLiteral("'user' needs one of: add, passwd, remove, list"));
  a.userVerb = rest.takeFirst();
}

// The value of an option given as "--name VALUE" or "--name=VALUE".
QString TakeValue(const QString& option, const QString& inlineValue, bool hasInline, QStringList& rest) {
  // `hasInline` is separate from the value so that "--out=" counts as given but empty instead of
  // taking the next argument. In the other form the next argument is taken as it stands, whatever
  // it begins with.
  if (hasInline) return inlineValue;
  if (rest.isEmpty()) throw EUsageError(QStringLiteral("option %1 needs a value").arg(option));
  return rest.takeFirst();
}

// What a command given too few arguments lacks.
QString MissingArguments(const AdminArguments& a) {
  if (a.verb == QLatin1String("import")) return QStringLiteral("'import' needs the old database and the folder DIR");
  if (a.verb == QLatin1String("backup")) return QStringLiteral("'backup' needs the folder DIR and the backup FILE");
  if (a.verb == QLatin1String("restore")) return QStringLiteral("'restore' needs the backup FILE and the folder DIR");
  if (a.verb == QLatin1String("copy")) return QStringLiteral("'copy' needs the card index copied and the one it goes into");
  if (a.verb == QLatin1String("report")) return QStringLiteral("'report' needs DIR and NAME");
  // Reached by "user add", "user passwd" and "user remove", the only other commands whose minimum
  // is above zero.
  return QStringLiteral("'%1' needs an account name").arg(CommandName(a));
}

// Takes the positional arguments into `a`, in the order the command names them.
void TakePositional(AdminArguments& a, QStringList positional) {
  // Runs after the count check, so takeFirst and takeLast find an element. Each command removes
  // its own argument and leaves the folder for the last step: "backup DIR FILE" takes FILE off the
  // end, "restore FILE DIR" takes FILE off the front, and "copy SRC DST" leaves DST as `dir`.
  if (a.verb == QLatin1String("import")) a.oldDatabase = positional.takeFirst();
  if (a.verb == QLatin1String("restore")) a.backupFile = positional.takeFirst();
  if (a.verb == QLatin1String("backup")) a.backupFile = positional.takeLast();
  if (a.verb == QLatin1String("copy")) a.copyFrom = positional.takeFirst();
  if (a.verb == QLatin1String("report")) a.reportName = positional.takeLast();
  // For "user" the positional argument is the account, so its folder can come only from --dir.
  // With nothing left, as in a plain "init", `dir` keeps the value it had.
  if (a.verb == QLatin1String("user") && !positional.isEmpty()) a.account = positional.first();
  else if (!positional.isEmpty()) a.dir = positional.first();
}

// Gives a known option in the wrong place its own message instead of "unknown option". Callers use
// it before TakeValue, so "check --user" is told that the option is not for 'check', not that a
// value is missing.
void Refuse(bool allowed, const QString& option, const AdminArguments& a) {
  if (!allowed) throw EUsageError(QStringLiteral("option %1 is not for '%2'").arg(option, CommandName(a)));
}

int DaysOf(const QString& value) {
  bool ok = false;
  const int days = value.toInt(&ok);
  // toInt clears `ok` for empty text, for trailing letters as in "90d" and for numbers too large
  // for an int. Both 0 and 3650 are accepted.
  if (!ok || days < 0 || days > 3650) throw EUsageError(QStringLiteral("option --days needs a number from 0 to 3650"));
  return days;
}

// Takes an option of "export" or "report" into `a`; false when `option` is none of theirs.
bool TakeOutputOption(AdminArguments& a, const QString& option, const QString& inlineValue, bool hasInline,
                      QStringList& rest) {
  static const QStringList exportOptions = {QStringLiteral("--out"), QStringLiteral("--format"), QStringLiteral("--filter")};
  static const QStringList reportOptions = {QStringLiteral("--out"), QStringLiteral("--filter"), QStringLiteral("--card"),
                                            QStringLiteral("--days")};
  // Leaves `rest` untouched, so the caller can still report the option as unknown.
  if (!exportOptions.contains(option) && !reportOptions.contains(option)) return false;
  const bool reporting = a.verb == QLatin1String("report");
  // Any verb but "report" is tested against the export list, so the second condition is needed to
  // turn away the rest. "export --days 5" fails because the export list lacks --days; "check --out
  // x" passes the list but fails on the verb.
  Refuse((reporting ? reportOptions : exportOptions).contains(option) && (reporting || a.verb == QLatin1String("export")),
         option, a);
  const QString value = TakeValue(option, inlineValue, hasInline, rest);
  // The last branch takes whatever is not named before it, which is only --days given the lists
  // above. A new option in those lists needs its own branch ahead of it.
  if (option == QLatin1String("--out")) a.out = value;
  else if (option == QLatin1String("--format")) a.format = value;
  else if (option == QLatin1String("--filter")) a.filter = value;
  else if (option == QLatin1String("--card")) a.card = value;
  else a.days = DaysOf(value);
  return true;
}
}  // namespace

AdminArguments ParseAdminArguments(const QStringList& args) {
  AdminArguments a;
  // Help wins wherever it stands, even after an unknown command or in the place of a value. The
  // result then has no verb, so a caller has to look at `help` first.
  if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    a.help = true;
    return a;
  }
  QStringList rest = args;
  TakeVerb(a, rest);
  const CommandShape shape = ShapeOf(a);
  QStringList positional;
  while (!rest.isEmpty()) {
    const QString arg = rest.takeFirst();
    // Only a double dash marks an option; an argument such as "-x" counts as positional.
    if (!arg.startsWith(QLatin1String("--"))) {
      positional.append(arg);
      continue;
    }
    // Splits at the first "=" only, so the value may hold more of them: "--dir=postgres:host=db"
    // gives the option "--dir" and the value "postgres:host=db".
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    const QString option = eq < 0 ? arg : arg.left(eq);
    const QString inlineValue = eq < 0 ? QString() : arg.mid(eq + 1);
    if (option == QLatin1String("--dir")) {
      Refuse(shape.takesDirOption, option, a);
      a.dir = TakeValue(option, inlineValue, eq >= 0, rest);
    } else if (option == QLatin1String("--user")) {
      Refuse(shape.takesUser, option, a);
      a.initUser = TakeValue(option, inlineValue, eq >= 0, rest);
      // Catches "--user=" as well as an empty argument after --user.
      if (a.initUser.isEmpty()) throw EUsageError(QStringLiteral("option --user needs a name"));
    } else if (option == QLatin1String("--password-stdin") && eq < 0) {
      // Options without a value match only when no "=" was given. "--password-stdin=x" therefore
      // passes every branch, TakeOutputOption included, and ends as an unknown option.
      Refuse(shape.takesPassword, option, a);
      a.passwordStdin = true;
    } else if (option == QLatin1String("--codepage")) {
      Refuse(shape.takesImportOptions, option, a);
      a.codePage = TakeValue(option, inlineValue, eq >= 0, rest);
    } else if (option == QLatin1String("--accept-warnings") && eq < 0) {
      Refuse(shape.takesImportOptions, option, a);
      a.acceptWarnings = true;
    } else if (option == QLatin1String("--replace") && eq < 0) {
      Refuse(shape.takesReplace, option, a);
      a.replace = true;
    } else if (option == QLatin1String("--fast-hash") && eq < 0) {
      Refuse(shape.takesPassword, option, a);
      a.fastHash = true;
    } else if (!TakeOutputOption(a, option, inlineValue, eq >= 0, rest)) {
      // Quotes the whole argument, with any "=value" part, as the user typed it.
      throw EUsageError(QStringLiteral("unknown option '%1'").arg(arg));
    }
  }
  if (positional.size() < shape.minPositional) throw EUsageError(MissingArguments(a));
  // The index equals the maximum, so the message names the first surplus argument: "check A B"
  // allows one, and index 1 is 'B'.
  if (positional.size() > shape.maxPositional)
    throw EUsageError(QStringLiteral("unexpected argument '%1'").arg(positional.value(shape.maxPositional)));
  TakePositional(a, positional);
  // Can be checked only after the loop, since options come in any order. An empty value, as from
  // "--out=", counts as missing.
  if ((a.verb == QLatin1String("export") || a.verb == QLatin1String("report")) && a.out.isEmpty())
    throw EUsageError(QStringLiteral("'%1' needs --out FILE").arg(a.verb));
  return a;
}

QString AdminUsage() {
  // Fixed text that is not built from the tables above. A change to the verbs, to ShapeOf, to the
  // option lists or to the order in TakePositional has to be made here by hand as well.
  return QStringLiteral(
      "Usage: normfond-admin COMMAND [ARGUMENTS]\n"
      "\n"
      "Creates and looks after the card index of Normfond in a working folder DIR: the\n"
      "database DIR/Data/Baza.dat and its workgroup file DIR/Data/data.dm, which holds the\n"
      "accounts that may open it. DIR is the current folder unless given.\n"
      "\n"
      "Where a command takes DIR it also takes postgres:CONNINFO, a card index in the\n"
      "PostgreSQL database that the libpq connection string or URI CONNINFO names. The\n"
      "administrator logs in as libpq does (CONNINFO, PGUSER, PGPASSWORD, ~/.pgpass); the\n"
      "accounts are the server's roles in the group role normfond_clerk, which init makes\n"
      "and gives the rights a clerk needs; init makes an account only when --user is given.\n"
      "\n"
      "Commands:\n"
      "  init [DIR] [--user NAME] [--password-stdin]\n"
      "                          create the database and the workgroup file with one account\n"
      "                          (NAME: the login name unless given); never overwrites a file\n"
      "  user add NAME [--dir DIR] [--password-stdin]\n"
      "                          add an account\n"
      "  user passwd NAME [--dir DIR] [--password-stdin]\n"
      "                          give an account a new password\n"
      "  user remove NAME [--dir DIR]\n"
      "                          remove an account (not the last one)\n"
      "  user list [--dir DIR]   list the account names\n"
      "  check [DIR]             check both files; prints OK, or each problem found\n"
      "  demo [DIR]              fill an empty database with demonstration cards\n"
      "  import OLD.mdb DIR [--user NAME] [--password-stdin] [--codepage CP] [--accept-warnings]\n"
      "                          make a new card index in DIR from the six tables of the old\n"
      "                          program's Jet database (Access 97 to 2003) with one account,\n"
      "                          as init does; stops before writing anything when a value is\n"
      "                          too long, a date odd or a key doubled or dangling, unless\n"
      "                          --accept-warnings; CP: the code page of Jet 3 texts (CP1251)\n"
      "  backup DIR FILE [--replace]\n"
      "                          write the card index of DIR and its accounts to the backup\n"
      "                          FILE as they stand at one moment, while the program may be\n"
      "                          writing; an existing FILE is replaced only with --replace\n"
      "  restore FILE DIR [--replace]\n"
      "                          check the backup FILE whole, then make it the card index of\n"
      "                          DIR; one there is overwritten only with --replace, and an\n"
      "                          existing workgroup file is kept with its accounts\n"
      "  copy SRC DST            copy the whole card index SRC into DST, made by init and\n"
      "                          holding no card yet, keeping every key; prints the rows\n"
      "                          read and written per table (a folder to postgres:... and back)\n"
      "  export [DIR] --out FILE [--format xlsx|csv] [--filter TEXT] [--user NAME] [--password-stdin]\n"
      "                          write the cards, in designation order, to an XLSX or CSV file\n"
      "                          (format: from the suffix of FILE unless given); --filter keeps\n"
      "                          the cards whose designation contains TEXT\n"
      "  report DIR NAME --out FILE.pdf [--card DESIGNATION] [--days N] [--filter TEXT]\n"
      "         [--user NAME] [--password-stdin]\n"
      "                          print a report to PDF; NAME: card and register (of the card\n"
      "                          DESIGNATION, else the first), list, expiring (validity ended or\n"
      "                          ending within N days, 90 unless given)\n"
      "  --help                  show this help\n"
      "\n"
      "A new password is asked twice on the terminal, without echo; export and report open the\n"
      "card index with the account NAME (the login name unless given) and ask its password once.\n"
      "Options:\n"
      "  --password-stdin        read the password as one line of standard input instead\n"
      "  --fast-hash             hash with the weakest settings: for tests only, never for\n"
      "                          real accounts\n"
      "\n"
      "Exit status: 0 when done (for check: all is well), 1 on an error or a problem found,\n"
      "2 on wrong arguments.\n");
}
