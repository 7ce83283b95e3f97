/*
 * Turns the argument list of the admin tool into an AdminArguments and builds its help text, both
 * from the command table the caller passes. The command is taken off the front first, because its
 * shape decides which options and how many positional arguments are allowed. Options are then
 * looked up in kOptionRules, and the remaining arguments go into the fields the command names.
 * Wrong input ends in an EUsageError. The result keeps a pointer into the caller's table, so the
 * table must outlive it.
 */
#include "AdminArguments.h"

#include "AdminCommand.h"

#include <vector>

namespace {
// An option: the command-line word, the command's right to it, and what it sets.
struct TOptionRule {
  const char* name;
  // Several words may share one right: --password-stdin and --fast-hash both need Password, so a
  // command takes both or neither.
  TAdminOption option;
  // When false, the form "--name=VALUE" does not match the rule at all.
  bool takesValue;
  // A plain function pointer, so the lambdas in the table cannot capture. `value` is empty for an
  // option that takes none.
  void (*take)(AdminArguments& a, const QString& value);
};

// Text that is no number, an empty value and one too large for int all clear `ok`; 0 and 3650
// themselves are accepted.
int DaysOf(const QString& value) {
  bool ok = false;
  const int days = value.toInt(&ok);
  if (!ok || days < 0 || days > 3650) throw EUsageError(QStringLiteral("option --days needs a number from 0 to 3650"));
  return days;
}

// A day that is not in the calendar, such as 2023-02-30, is refused like malformed text.
QDate SinceOf(const QString& value) {
  const QDate date = QDate::fromString(value, Qt::ISODate);
  if (!date.isValid()) throw EUsageError(QStringLiteral("option --since needs a date YYYY-MM-DD"));
  return date;
}

// Each rule simply sets its field, so when an option is given twice the last value stays.
const TOptionRule kOptionRules[] = {
    {"--dir", TAdminOption::Dir, true, [](AdminArguments& a, const QString& v) { a.dir = v; }},
    {"--user", TAdminOption::User, true,
     [](AdminArguments& a, const QString& v) {
       // "--user=" gets here with an empty value.
       if (v.isEmpty()) throw EUsageError(QStringLiteral("option --user needs a name"));
       a.initUser = v;
     }},
    {"--password-stdin", TAdminOption::Password, false,
     [](AdminArguments& a, const QString&) { a.passwordStdin = true; }},
    {"--fast-hash", TAdminOption::Password, false, [](AdminArguments& a, const QString&) { a.fastHash = true; }},
    {"--codepage", TAdminOption::Import, true, [](AdminArguments& a, const QString& v) { a.codePage = v; }},
    {"--accept-warnings", TAdminOption::Import, false,
     [](AdminArguments& a, const QString&) { a.acceptWarnings = true; }},
    {"--replace", TAdminOption::Replace, false, [](AdminArguments& a, const QString&) { a.replace = true; }},
    {"--out", TAdminOption::Out, true, [](AdminArguments& a, const QString& v) { a.out = v; }},
    {"--format", TAdminOption::Format, true, [](AdminArguments& a, const QString& v) { a.format = v; }},
    {"--filter", TAdminOption::Filter, true, [](AdminArguments& a, const QString& v) { a.filter = v; }},
    {"--card", TAdminOption::Card, true, [](AdminArguments& a, const QString& v) { a.card = v; }},
    {"--days", TAdminOption::Days, true, [](AdminArguments& a, const QString& v) { a.days = DaysOf(v); }},
    {"--raw", TAdminOption::Raw, false, [](AdminArguments& a, const QString&) { a.raw = true; }},
    {"--since", TAdminOption::Since, true, [](AdminArguments& a, const QString& v) { a.since = SinceOf(v); }},
};

// The second word of a command named by two ("add" of "user add").
QString SecondWord(const TAdminCommand& command) { return QString::fromLatin1(command.name).section(QLatin1Char(' '), 1); }

// The command the first words of `rest` name, taken off its front. A command's words are
// compared one by one, so one argument holding a space names no command.
const TAdminCommand& TakeCommand(std::span<const TAdminCommand> commands, QStringList& rest) {
  if (rest.isEmpty()) throw EUsageError(QStringLiteral("no command given"));
  const QString word = rest.takeFirst();
  std::vector<const TAdminCommand*> group;  // the commands of two words, the first of them `word`
  // Finds a command of one word directly, and gathers those of two words that share the first,
  // both to match the second word and to list the choices in the error.
  for (const TAdminCommand& command : commands) {
    if (QString::fromLatin1(command.name).section(QLatin1Char(' '), 0, 0) != word) continue;
    if (SecondWord(command).isEmpty()) return command;
    group.push_back(&command);
  }
  if (group.empty()) throw EUsageError(QStringLiteral("unknown command '%1'").arg(word));
  QStringList seconds;
  for (const TAdminCommand* command : group) {
    // For "user add X", `rest` holds "add" and "X" here; "add" completes the name and is removed,
    // leaving "X" as an argument. When nothing follows, or another word does, the loop collects
    // the possible second words for the message.
    if (!rest.isEmpty() && SecondWord(*command) == rest.first()) {
      rest.removeFirst();
      return *command;
    }
    seconds.append(SecondWord(*command));
  }
  throw EUsageError(QStringLiteral("'%1' needs one of: %2").arg(word, seconds.join(QStringLiteral(", "))));
}

// The value of an option given as "--name VALUE" or "--name=VALUE".
QString TakeValue(const QString& option, const QString& inlineValue, bool hasInline, QStringList& rest) {
  // Told apart by `hasInline`, not by an empty value: "--filter=" gives an empty filter, while a
  // bare "--filter" at the end lacks its value.
  if (hasInline) return inlineValue;
  if (rest.isEmpty()) throw EUsageError(QStringLiteral("option %1 needs a value").arg(option));
  // The next argument is taken whatever it looks like, so a value may itself begin with dashes.
  return rest.takeFirst();
}

// Takes the option `arg` (and its value from `rest`) into `a`, when its command takes it.
void TakeOption(AdminArguments& a, const QString& arg, QStringList& rest) {
  // Only the first "=" divides, so "--filter=a=b" is the option --filter with the value "a=b".
  const qsizetype eq = arg.indexOf(QLatin1Char('='));
  const QString option = eq < 0 ? arg : arg.left(eq);
  for (const TOptionRule& rule : kOptionRules) {
    // A flag written with "=", such as "--raw=1", matches no rule and ends as an unknown option.
    if (option != QLatin1String(rule.name) || (!rule.takesValue && eq >= 0)) continue;
    if (!a.command->shape.options.testFlag(rule.option))
      throw EUsageError(QStringLiteral("option %1 is not for '%2'").arg(option, a.CommandName()));
    // Without "=", `eq` is -1 and mid(0) is the whole argument, but TakeValue then ignores it and
    // takes the next one.
    rule.take(a, rule.takesValue ? TakeValue(option, arg.mid(eq + 1), eq >= 0, rest) : QString());
    return;
  }
  throw EUsageError(QStringLiteral("unknown option '%1'").arg(arg));
}

// Takes the positional arguments into the fields the command names for them.
void TakePositional(AdminArguments& a, const QStringList& positional) {
  const TCommandShape& shape = a.command->shape;
  if (positional.size() < shape.required)
    throw EUsageError(QStringLiteral("'%1' needs %2").arg(a.CommandName(), QLatin1String(shape.lacking)));
  const qsizetype most = static_cast<qsizetype>(shape.positional.size());
  // `most` is also the index of the first argument too many: with room for one and two given, the
  // second is named. Past this check, the loop below stays within shape.positional.
  if (positional.size() > most) throw EUsageError(QStringLiteral("unexpected argument '%1'").arg(positional[most]));
  // Each entry of shape.positional is a pointer to a member of AdminArguments, so their order in
  // the command's shape decides which argument lands in which field.
  for (qsizetype i = 0; i < positional.size(); ++i) a.*shape.positional[static_cast<size_t>(i)] = positional[i];
}

// The column where the help's descriptions begin.
constexpr qsizetype kAboutColumn = 26;

// One entry of the help's list: "  NAME SYNOPSIS", then the description beside it when
// there is room, else below it; every line of the description starts at kAboutColumn.
QString HelpEntry(const QString& name, const QString& synopsis, const QString& about) {
  const QString indent(kAboutColumn, QLatin1Char(' '));
  // A synopsis may have several lines. Those after the first are indented by the name's length
  // plus 3 (two spaces before the name, one after), which puts them under the first.
  QStringList heads = synopsis.split(QLatin1Char('\n'));
  QString entry = QStringLiteral("  ") + name;
  if (!heads.first().isEmpty()) entry += QLatin1Char(' ') + heads.first();
  for (qsizetype i = 1; i < heads.size(); ++i)
    entry += QLatin1Char('\n') + QString(name.size() + 3, QLatin1Char(' ')) + heads[i];
  QStringList lines = about.split(QLatin1Char('\n'));
  // The length of the last line so far. Without a line break lastIndexOf gives -1, and this is the
  // whole length.
  const qsizetype lastHead = entry.size() - entry.lastIndexOf(QLatin1Char('\n')) - 1;
  // At least two spaces must separate the head from the description: a head of 24 characters still
  // shares its line, one of 25 does not. takeFirst removes the line placed here, so the loop below
  // writes only the others.
  if (heads.size() == 1 && lastHead + 2 <= kAboutColumn) entry = entry.leftJustified(kAboutColumn) + lines.takeFirst();
  for (const QString& line : lines) entry += QLatin1Char('\n') + indent + line;
  return entry + QLatin1Char('\n');
}
}  // namespace

// Empty when no command was parsed, as after --help.
QString AdminArguments::CommandName() const { return command ? QString::fromLatin1(command->name) : QString(); }

AdminArguments ParseAdminArguments(std::span<const TAdminCommand> commands, const QStringList& args) {
  AdminArguments a;
  // Looked for anywhere and before the command, so help is given even beside an unknown command or
  // wrong options. `command` stays null then, and callers must test `help` first.
  if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    a.help = true;
    return a;
  }
  QStringList rest = args;
  a.command = &TakeCommand(commands, rest);
  QStringList positional;
  while (!rest.isEmpty()) {
    const QString arg = rest.takeFirst();
    // Options and positional arguments may come in any order after the command. Only two dashes
    // mark an option: "-x" is positional, while a bare "--" is looked up and refused as unknown.
    if (arg.startsWith(QLatin1String("--"))) TakeOption(a, arg, rest);
    else positional.append(arg);
  }
  TakePositional(a, positional);
  // A command that allows --out also demands it, and "--out=" with nothing after it counts as
  // lacking.
  if (a.command->shape.options.testFlag(TAdminOption::Out) && a.out.isEmpty())
    throw EUsageError(QStringLiteral("'%1' needs --out FILE").arg(a.CommandName()));
  return a;
}

QString AdminUsage(std::span<const TAdminCommand> commands) {
  QString usage = QStringLiteral(
      "Usage: normfond-admin COMMAND [ARGUMENTS]\n"
      "\n"
      "Creates and looks after the card index of Normfond in a working folder DIR: the\n"
      "database DIR/Data/Baza.dat and its workgroup file DIR/Data/data.dm, which holds the\n"
      "accounts that may open it. DIR is the current folder unless given.\n"
      "\n"
      "Where a command takes DIR it also takes postgres:CONNINFO, a card index in the\n"
      "PostgreSQL database that the libpq connection string or URI CONNINFO names. The\n"
      "administrator logs in as libpq does (CONNINFO, PGUSER, PGPASSWORD, ~/.pgpass); the\n"
      "accounts are the server's roles in that database's own clerks' role,\n"
      "normfond_clerk_DATABASE (a longer name cut and marked with a digest), which init\n"
      "makes and alone lets connect; init makes an account only when --user is given.\n"
      "Account names there take at most 63 bytes.\n"      "\n"
      "Commands:\n");
  // The help lists the commands in the order of the table.
  for (const TAdminCommand& command : commands)
    usage += HelpEntry(QString::fromLatin1(command.name), QString::fromLatin1(command.synopsis),
                       QString::fromLatin1(command.about));
  // Added by hand, since --help is no command and has no entry in the table.
  usage += HelpEntry(QStringLiteral("--help"), QString(), QStringLiteral("show this help"));
  return usage + QStringLiteral(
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
