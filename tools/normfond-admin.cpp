// normfond-admin: creates Normfond databases and workgroup files and keeps their accounts.
#include "AdminCommand.h"
#include "Backup.h"
#include "CopyCommand.h"
#include "CoreDumps.h"
#include "DemoData.h"
#include "Exceptions.h"
#include "FolderOutput.h"
#include "HistoryCommand.h"
#include "ImportCommand.h"
#include "PasswordPrompt.h"
#include "Schema.h"
#include "ServerCommands.h"
#include "Sodium.h"
#include "Sqlite.h"
#include "TableDefinitions.h"
#include "UndeleteCommand.h"
#include "Workgroup.h"
#include "WorkingFolder.h"

#include <QFileInfo>
#include <QSet>
#include <QTextStream>
#include <QUtf8StringView>

#include <functional>
#include <new>
#include <pwd.h>
#include <unistd.h>

namespace {
// The temporary stream flushes when it is destroyed at the end of the statement, so lines come out
// in the order of the calls and none waits in a longer-lived buffer.
void Print(const QString& line) { QTextStream(stdout) << line << '\n'; }

// A password read for a command, wiped when the command is done with it.
class NewPassword {
 public:
  // The password is read while the object is being built, so where a NewPassword is declared
  // decides when the user is asked.
  NewPassword(const QString& account, bool fromStdin) : text_(ReadNewPassword(account, fromStdin)) {}
  // Runs on a normal return and when an exception unwinds the command, so a failed save or a
  // refused account does not skip the wipe.
  ~NewPassword() { WipeText(text_); }
  // QString shares its text between copies, so a second holder could keep the password after this
  // one has wiped its own.
  NewPassword(const NewPassword&) = delete;
  NewPassword& operator=(const NewPassword&) = delete;
  // The reference is good only while this object lives; a QString copied from it would escape the
  // wipe.
  const QString& Text() const { return text_; }

 private:
  QString text_;
};

// The arguments that were not UTF-8, as decoded (their bytes folded into U+FFFD).
QSet<QString>& NotUtf8Arguments() {
  // Filled by main before the arguments are parsed and only looked up afterwards, by
  // RequireUtf8Name.
  static QSet<QString> arguments;
  return arguments;
}

// Refuses an account name given in bytes that are not UTF-8: folded into U+FFFD, two
// different names would become one.
void RequireUtf8Name(const QString& name) {
  // Compares decoded text, so `name` has to be exactly what main decoded. For example, the single
  // bytes E8 and E9 both decode to U+FFFD and could not be told apart as account names. An empty
  // name, as when --user is not given, passes, since invalid bytes decode to at least one
  // character.
  if (NotUtf8Arguments().contains(name))
    throw Exception(QStringLiteral("the account name '%1' is not valid UTF-8 text").arg(name));
}

// The one place where the fast-hash flag becomes a strength; creating a card index, adding an
// account and changing a password all take it from here, so the flag acts alike in each.
TWorkgroup::Strength StrengthOf(const AdminArguments& a) {
  return a.fastHash ? TWorkgroup::Strength::Minimal : TWorkgroup::Strength::Interactive;
}

// Tries the USER variable, then the system's entry for the real user id, and throws when neither
// gives a name, so a caller never gets an empty one.
QString LoginName() {
  // An unset variable and one set to nothing both read as empty, and both lead on to the user
  // database.
  const QString fromEnvironment = qEnvironmentVariable("USER");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  // getpwuid returns null when the id has no entry or the lookup fails. The entry lies in storage
  // the C library owns and may reuse, so the name is copied into a QString at once.
  const passwd* entry = getpwuid(getuid());
  if (entry && entry->pw_name && *entry->pw_name) return QString::fromLocal8Bit(entry->pw_name);
  throw Exception(QStringLiteral("cannot tell the login name; give --user NAME"));
}

// The account a command works as: the one --user names, else the login name.
QString AccountOf(const AdminArguments& a) { return a.initUser.isEmpty() ? LoginName() : a.initUser; }

// Only tests and throws; NewFilesIn calls it for both files before init or import reads, asks for
// or writes anything, which is what makes "nothing was changed" true.
void RefuseExisting(const QString& path) {
  if (QFileInfo::exists(path)) throw Exception(QStringLiteral("%1 already exists; nothing was changed").arg(path));
}

// The files of a new card index in `dir`; throws Exception when either of them exists.
TCardIndexFiles NewFilesIn(const QString& dir) {
  const TCardIndexFiles files = FilesIn(dir);
  // Either file alone is enough to refuse: a workgroup file left without its database stops init
  // just as a whole card index does.
  RefuseExisting(files.database);
  RefuseExisting(files.workgroup);
  return files;
}

// Makes the card index `files` with the one account `user`, whose new password it asks
// for; `fill` writes into the new database before the card index is put in place.
void CreateWithAccount(const TCardIndexFiles& files, const QString& user, const AdminArguments& a,
                       const std::function<void(const QString& database)>& fill = {}) {
  // Comes before the password prompt, so nobody types a password for a name that is then refused.
  RequireUtf8Name(user);
  // Lives to the end of the function, so the text is still there while CreateCardIndex runs,
  // `fill` included, and is wiped afterwards.
  const NewPassword password(user, a.passwordStdin);
  CreateCardIndex(files.database, files.workgroup, user, password.Text(), StrengthOf(a), fill);
}

// On a server the name goes on as given, possibly empty, since an account there is made only with
// --user. In a folder an empty name becomes the login name, because a new workgroup file needs one
// account.
int Init(const AdminArguments& a) {
  if (NamesServer(a.dir)) {
    RequireUtf8Name(a.initUser);
    return InitOnServer(a, Print);
  }
  const TCardIndexFiles files = NewFilesIn(a.dir);
  const QString user = AccountOf(a);
  CreateWithAccount(files, user, a);
  Print(QStringLiteral("Created %1 and %2 with the account '%3'.").arg(files.database, files.workgroup, user));
  return 0;
}

// The order is deliberate: refuse existing files, read the old database, settle the account name,
// ask for the password, then create. Each step that can fail cheaply comes before the one that
// writes.
int Import(const AdminArguments& a) {
  if (NamesServer(a.dir)) {
    RequireUtf8Name(a.initUser);
    return ImportOnServer(a, Print);
  }
  const TCardIndexFiles files = NewFilesIn(a.dir);
  // Reads the old card index into memory before any new file is made, so a refusal here leaves the
  // folder as it was.
  const TJetImport import = ReadOldCardIndex(a, Print);
  const QString user = AccountOf(a);
  Print(QStringLiteral("The old program's workgroup file is not read: the new card index gets one account, '%1', "
                       "as init makes it; add the others with 'normfond-admin user add'.")
            .arg(user));
  // The callback runs inside CreateCardIndex, before the new files are in place, so it must write
  // to the `database` path it is handed and not to files.database. Capturing by reference works
  // because `import` and `user` outlive that call.
  CreateWithAccount(files, user, a, [&](const QString& database) { FillNewCardIndex(import, a.oldDatabase, user, database, Print);
  });
  Print(QStringLiteral("Imported %1 into %2 and %3 with the account '%4'.")
            .arg(a.oldDatabase, files.database, files.workgroup, user));
  return 0;
}

// One test for both directions: `add` passes present = false and fails on a name already there,
// while `passwd` and `remove` pass true and fail on a name that is not.
void RequireAccount(const TWorkgroup& workgroup, const QString& name, bool present) {
  const bool exists = workgroup.AccountNames().contains(name);
  if (exists && !present) throw Exception(QStringLiteral("the account '%1' already exists").arg(name));
  if (!exists && present) throw Exception(QStringLiteral("there is no account '%1'").arg(name));
}

// The workgroup file of the folder `a` names.
QString WorkgroupPath(const AdminArguments& a) { return FilesIn(a.dir).workgroup; }

// An empty workgroup prints nothing and still returns 0; `check` is the command that reports it as
// a problem.
int UserList(const AdminArguments& a) {
  if (NamesServer(a.dir)) return ListClerksOnServer(a, Print);
  for (const QString& name : TWorkgroup::Load(WorkgroupPath(a)).AccountNames()) Print(name);
  return 0;
}

// Changes the account `a.account` of the folder's workgroup file, which must hold it when
// `present` and must not otherwise; saves the file and prints `done` with the account's name.
int ChangeAccount(const AdminArguments& a, bool present, const std::function<void(TWorkgroup&, const QString& path)>& change,
                  const char* done) {
  const QString path = WorkgroupPath(a);
  TWorkgroup workgroup = TWorkgroup::Load(path);
  // Tested before `change` runs, so the callbacks can rely on the account being there, or being
  // absent for an add.
  RequireAccount(workgroup, a.account, present);
  // Works on the loaded copy in memory. If it throws, Save is not reached and the file on disk
  // keeps its accounts.
  change(workgroup, path);
  workgroup.Save(path);
  // `done` is read as Latin-1 and must contain %1, the place where the account's name goes.
  Print(QString::fromLatin1(done).arg(a.account));
  return 0;
}

// add (`adding`) and passwd: the account's new password is asked for once the file is read.
int GiveNewPassword(const AdminArguments& a, bool adding) {
  // The second argument is `present`: an added account must not exist yet, one that gets a new
  // password must.
  return ChangeAccount(
      a, !adding,
      [&](TWorkgroup& workgroup, const QString&) {
        // Read inside the callback, after the account has passed its test, and wiped when the
        // callback ends, before the file is saved.
        const NewPassword password(a.account, a.passwordStdin);
        if (adding) workgroup.AddAccount(a.account, password.Text(), StrengthOf(a));
        else workgroup.SetPassword(a.account, password.Text(), StrengthOf(a));
      },
      adding ? "Added the account '%1'." : "Changed the password of '%1'.");
}

int UserAdd(const AdminArguments& a) {
  // Stands before the server branch so that the rule covers role names as well as the accounts of
  // a folder.
  RequireUtf8Name(a.account);
  if (NamesServer(a.dir)) return AddClerkOnServer(a, Print);
  return GiveNewPassword(a, true);
}

int UserPasswd(const AdminArguments& a) {
  RequireUtf8Name(a.account);
  if (NamesServer(a.dir)) return SetClerkPasswordOnServer(a, Print);
  return GiveNewPassword(a, false);
}

int UserRemove(const AdminArguments& a) {
  RequireUtf8Name(a.account);
  if (NamesServer(a.dir)) return RemoveClerkOnServer(a, Print);
  return ChangeAccount(
      a, true,
      [&](TWorkgroup& workgroup, const QString& path) {
        // RequireAccount has already found a.account in the file, so a count of 1 means it is the
        // one left. With two accounts the removal goes ahead and leaves one.
        if (workgroup.AccountNames().size() == 1)
          throw Exception(QStringLiteral("'%1' is the last account of %2; nobody could open the database without it")
                              .arg(a.account, path));
        workgroup.RemoveAccount(a.account);
      },
      "Removed the account '%1'.");
}

// Turns a workgroup file that cannot be loaded into one line of text instead of an exception, so
// Check can print it together with the database's problems.
QStringList WorkgroupProblems(const QString& path) {
  try {
    const TWorkgroup workgroup = TWorkgroup::Load(path);
    if (workgroup.AccountNames().isEmpty())
      return {QStringLiteral("%1 holds no account: nobody can open the database").arg(path)};
    // An empty list means that no problem was found; any entries are printed by Check as they are.
    return workgroup.RefusedAccounts();
  } catch (const Exception& e) {
    return {e.Message()};
  }
}

int Check(const AdminArguments& a) {
  if (NamesServer(a.dir)) return CheckOnServer(a, Print);
  const TCardIndexFiles files = FilesIn(a.dir);
  QStringList problems;
  // A failure of the database check becomes a problem like the others, so the workgroup file is
  // still examined and one run reports on both files.
  try {
    problems = CheckDatabase(files.database);
  } catch (const Exception& e) {
    problems.append(e.Message());
  }
  problems += WorkgroupProblems(files.workgroup);
  for (const QString& problem : problems) Print(problem);
  // Problems found are the command's result and go to stdout, unlike errors, which main sends to
  // stderr; the exit code is 1 in both cases. A script can rely on 0 meaning that OK was printed.
  if (!problems.isEmpty()) return 1;
  Print(QStringLiteral("OK"));
  return 0;
}

int Upgrade(const AdminArguments& a) {
  if (NamesServer(a.dir)) return UpgradeOnServer(a, Print);
  const QString path = FilesIn(a.dir).database;
  // Also refuses a folder that bears the database's name, and does so before SQLite is asked to
  // open the path.
  if (!QFileInfo(path).isFile())
    throw Exception(QStringLiteral("Cannot upgrade the database '%1': the file does not exist").arg(path));
  TSqliteDatabase db(path, TSqliteDatabase::TMode::ReadWrite);
  // The result tells whether the table had to be added, so a second run reports that the database
  // is up to date and still returns 0.
  if (AddHistoryTable(db))
    Print(QStringLiteral("Added the table of changes %1 to %2: every change made from now on is recorded.")
              .arg(HistoryTableDefinition().name, path));
  else
    Print(QStringLiteral("%1 is up to date.").arg(path));
  return 0;
}

int Demo(const AdminArguments& a) {
  if (NamesServer(a.dir)) return DemoOnServer(a, Print);
  const QString path = FilesIn(a.dir).database;
  // Only the database is filled; the workgroup file and its accounts are not used, so no password
  // is asked for.
  FillDemo(path);
  Print(QStringLiteral("Filled %1 with demonstration cards.").arg(path));
  return 0;
}

int Backup(const AdminArguments& a) {
  // RefuseOnServer does not return, so the code below is reached only for a folder and never takes
  // a connection string for a path.
  if (NamesServer(a.dir)) RefuseOnServer(a.CommandName());
  const TCardIndexFiles files = FilesIn(a.dir);
  BackupCardIndex(files, a.backupFile, a.replace);
  Print(QStringLiteral("Wrote the backup %1 of %2 and %3.").arg(a.backupFile, files.database, files.workgroup));
  return 0;
}

int Restore(const AdminArguments& a) {
  if (NamesServer(a.dir)) RefuseOnServer(a.CommandName());
  const TCardIndexFiles files = FilesIn(a.dir);
  // Only the database decides here. A folder that holds just a workgroup file is accepted without
  // --replace, and the last message below covers the case where its accounts were kept.
  if (!a.replace && QFileInfo::exists(files.database))
    throw Exception(QStringLiteral("%1 holds a card index; give --replace to overwrite it. Nothing was changed")
                        .arg(files.database));
  // The result says whose accounts are now in force, which the user must know to log in: those of
  // the backup or those the folder already had.
  const TRestoredAccounts accounts = RestoreCardIndex(a.backupFile, files, a.replace);
  Print(accounts == TRestoredAccounts::FromBackup
            ? QStringLiteral("Restored %1 and its accounts %2 from %3.").arg(files.database, files.workgroup, a.backupFile)
            : QStringLiteral("Restored %1 from %2; the accounts of %3 were kept.")
                  .arg(files.database, a.backupFile, files.workgroup));
  return 0;
}

// What export and report are asked to do, with the account's password, which is wiped when
// the command is done with it.
class OutputRequest {
 public:
  explicit OutputRequest(const AdminArguments& a) {
    // Tested before the password is read, so a server target is refused without a prompt. When
    // this constructor throws, the destructor does not run.
    if (NamesServer(a.dir))
      throw Exception(QStringLiteral("'%1' works on a folder; copy a card index on a server to one with 'normfond-admin copy'")
                          .arg(a.CommandName()));
    const QString user = AccountOf(a);
    // The values are matched to the members of TFolderOutput by position, so their order here must
    // follow its declaration.
    request_ = {a.dir,  {user, ReadPassword(user, a.passwordStdin)}, a.out, a.filter, a.format, a.reportName, a.card,
                a.days, a.raw};
  }
  // Wipes the member itself, so the request has to stay the holder of the password until the
  // command is done.
  ~OutputRequest() { WipeText(request_.account.password); }
  OutputRequest(const OutputRequest&) = delete;
  OutputRequest& operator=(const OutputRequest&) = delete;
  // Export and Report call this on a temporary, so the reference is good only within the same full
  // expression.
  const TFolderOutput& Request() const { return request_; }

 private:
  TFolderOutput request_;
};

int Export(const AdminArguments& a) {
  // The temporary OutputRequest lives until this statement ends: the password is there for the
  // whole export and gone before anything is printed.
  const TExportOutcome outcome = ExportFromFolder(OutputRequest(a).Request());
  Print(QStringLiteral("Exported %1 cards to %2.").arg(outcome.cards).arg(a.out));
  // Cut cells are warnings, not failures: they follow the count on stdout and the exit code stays
  // 0. A text of 40000 characters in an XLSX file is reported with that length and with the limit
  // up to which it was written.
  for (const TCutCell& cell : outcome.cut)
    Print(QStringLiteral("warning: card %1 ('%2'), field %3: %4 characters, the first %5 written")
              .arg(cell.row)
              .arg(cell.card, cell.fieldName)
              .arg(cell.length)
              .arg(kXlsxCellCharacters));
  return 0;
}

int Report(const AdminArguments& a) {
  // As in Export, the request and its password last exactly as long as this call.
  const int pages = ReportFromFolder(OutputRequest(a).Request());
  Print(QStringLiteral("Wrote the report '%1' (%2 %3) to %4.")
            .arg(a.reportName)
            .arg(pages)
            .arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"), a.out));
  return 0;
}

// The commands, in the order the help lists them.
const TAdminCommand kCommands[] = {
    {.name = "init",
     .shape = {.positional = {&AdminArguments::dir}, .options = TAdminOption::User | TAdminOption::Password},
     .synopsis = "[DIR] [--user NAME] [--password-stdin]",
     .about = "create the database and the workgroup file with one account\n"
              "(NAME: the login name unless given); never overwrites a file",
     .run = &Init},
    {.name = "user add",
     .shape = {.positional = {&AdminArguments::account}, .required = 1, .lacking = "an account name",
               .options = TAdminOption::Dir | TAdminOption::Password},
     .synopsis = "NAME [--dir DIR] [--password-stdin]",
     .about = "add an account",
     .run = &UserAdd},
    {.name = "user passwd",
     .shape = {.positional = {&AdminArguments::account}, .required = 1, .lacking = "an account name",
               .options = TAdminOption::Dir | TAdminOption::Password},
     .synopsis = "NAME [--dir DIR] [--password-stdin]",
     .about = "give an account a new password",
     .run = &UserPasswd},
    {.name = "user remove",
     .shape = {.positional = {&AdminArguments::account}, .required = 1, .lacking = "an account name",
               .options = TAdminOption::Dir},
     .synopsis = "NAME [--dir DIR]",
     .about = "remove an account (not the last one)",
     .run = &UserRemove},
    {.name = "user list",
     .shape = {.options = TAdminOption::Dir},
     .synopsis = "[--dir DIR]",
     .about = "list the account names",
     .run = &UserList},
    {.name = "upgrade",
     .shape = {.positional = {&AdminArguments::dir}},
     .synopsis = "[DIR|postgres:CONNINFO]",
     .about = "bring a card index made by an older version up to date: add\n"
              "the table of changes it lacks; on a server, give a card index\n"
              "whose clerks were those of every card index there a clerks'\n"
              "role of its own; its clerks: the old role's accounts that\n"
              "could connect to it, who keep their other card indexes\n"
              "(postgres: alone: libpq's defaults and PGDATABASE etc.)",
     .run = &Upgrade},
    {.name = "check",
     .shape = {.positional = {&AdminArguments::dir}},
     .synopsis = "[DIR]",
     .about = "check both files; prints OK, or each problem found",
     .run = &Check},
    {.name = "demo",
     .shape = {.positional = {&AdminArguments::dir}},
     .synopsis = "[DIR]",
     .about = "fill an empty database with demonstration cards",
     .run = &Demo},
    {.name = "import",
     .shape = {.positional = {&AdminArguments::oldDatabase, &AdminArguments::dir}, .required = 2,
               .lacking = "the old database and the folder DIR",
               .options = TAdminOption::User | TAdminOption::Password | TAdminOption::Import},
     .synopsis = "OLD.mdb DIR [--user NAME] [--password-stdin] [--codepage CP] [--accept-warnings]",
     .about = "make a new card index in DIR from the six tables of the old\n"
              "program's Jet database (Access 97 to 2003) with one account,\n"
              "as init does; stops before writing anything when a value is\n"
              "too long, a date odd or a key doubled or dangling, unless\n"
              "--accept-warnings; CP: the code page of Jet 3 texts (CP1251)",
     .run = &Import},
    {.name = "backup",
     .shape = {.positional = {&AdminArguments::dir, &AdminArguments::backupFile}, .required = 2,
               .lacking = "the folder DIR and the backup FILE", .options = TAdminOption::Replace},
     .synopsis = "DIR FILE [--replace]",
     .about = "write the card index of DIR and its accounts to the backup\n"
              "FILE as they stand at one moment, while the program may be\n"
              "writing; an existing FILE is replaced only with --replace",
     .run = &Backup},
    {.name = "restore",
     .shape = {.positional = {&AdminArguments::backupFile, &AdminArguments::dir}, .required = 2,
               .lacking = "the backup FILE and the folder DIR", .options = TAdminOption::Replace},
     .synopsis = "FILE DIR [--replace]",
     .about = "check the backup FILE whole, then make it the card index of\n"
              "DIR; one there is overwritten only with --replace, and an\n"
              "existing workgroup file is kept with its accounts",
     .run = &Restore},
    {.name = "copy",
     .shape = {.positional = {&AdminArguments::copyFrom, &AdminArguments::dir}, .required = 2,
               .lacking = "the card index copied and the one it goes into"},
     .synopsis = "SRC DST",
     .about = "copy the whole card index SRC into DST, made by init and\n"
              "holding no card yet, keeping every key, with its table of\n"
              "changes; prints the rows read and written per table (a folder\n"
              "to postgres:... and back)",
     .run = [](const AdminArguments& a) { return Copy(a, Print); }},
    {.name = "export",
     .shape = {.positional = {&AdminArguments::dir},
               .options = TAdminOption::Out | TAdminOption::Format | TAdminOption::Filter | TAdminOption::Raw |
                          TAdminOption::User | TAdminOption::Password},
     .synopsis = "[DIR] --out FILE [--format xlsx|csv] [--filter TEXT] [--raw] [--user NAME]\n"
                 "[--password-stdin]",
     .about = "write the cards, in designation order, to an XLSX or CSV file\n"
              "(format: from the suffix of FILE unless given); --filter keeps\n"
              "the cards whose designation matches TEXT anywhere, in any case,\n"
              "% and * in TEXT matching any run of characters, as the window's\n"
              "filter does; a CSV text starting with = + - @, a tab or a\n"
              "carriage return gets a leading ' so that no spreadsheet takes\n"
              "it for a formula, unless --raw; an XLSX cell holds the first\n"
              "32767 characters of a longer text, each such cell named in a\n"
              "warning at the end (CSV cuts nothing)",
     .run = &Export},
    {.name = "report",
     .shape = {.positional = {&AdminArguments::dir, &AdminArguments::reportName}, .required = 2,
               .lacking = "DIR and NAME",
               .options = TAdminOption::Out | TAdminOption::Filter | TAdminOption::Card | TAdminOption::Days |
                          TAdminOption::User | TAdminOption::Password},
     .synopsis = "DIR NAME --out FILE.pdf [--card DESIGNATION] [--days N] [--filter TEXT]\n"
                 "[--user NAME] [--password-stdin]",
     .about = "print a report to PDF; NAME: card and register (of the card\n"
              "DESIGNATION, else the first), list, expiring (validity ended or\n"
              "ending within N days, 90 unless given)",
     .run = &Report},
    {.name = "history",
     .shape = {.positional = {&AdminArguments::dir},
               .options = TAdminOption::Card | TAdminOption::Since | TAdminOption::Format | TAdminOption::User |
                          TAdminOption::Password},
     .synopsis = "[DIR|postgres:CONNINFO] [--card DESIGNATION] [--since DATE] [--format text|csv]\n"
                 "[--user NAME] [--password-stdin]",
     .about = "print the table of changes, newest first, one line for each\n"
              "column changed: the time (local), account, workstation,\n"
              "table, key, kind, column, and its value before and after as\n"
              "stored; --card keeps the changes of the card DESIGNATION,\n"
              "its amendments and copies (a card deleted since too), --since\n"
              "those from the day DATE (YYYY-MM-DD) on; a folder's card index\n"
              "is read as the account NAME, a server's as libpq logs in",
     .run = [](const AdminArguments& a) { return History(a, NamesServer(a.dir) ? QString() : AccountOf(a), Print); }},
    {.name = "undelete",
     .shape = {.positional = {&AdminArguments::dir}, .options = TAdminOption::Card | TAdminOption::User | TAdminOption::Password},
     .synopsis = "[DIR|postgres:CONNINFO] --card KEY [--user NAME] [--password-stdin]",
     .about = "bring back the deleted card whose key is KEY with its amendments\n"
              "and issued copies as they were when it was deleted, with their\n"
              "keys, and record the restore; nothing is restored when one of\n"
              "those keys is taken meanwhile; a folder's card index is written\n"
              "as the account NAME, a server's as libpq logs in",
     .run = [](const AdminArguments& a) { return Undelete(a, NamesServer(a.dir) ? QString() : AccountOf(a), Print); }},
};

int Run(const AdminArguments& a) {
  // a.command is followed only when help was not asked for; the parser must have set it in that
  // case.
  if (!a.help) return a.command->run(a);
  // Help that was asked for is a result: it goes to stdout with exit code 0, while the same text
  // after a usage error goes to stderr with 2.
  QTextStream(stdout) << AdminUsage(kCommands);
  return 0;
}

// Errors keep off stdout, so output redirected from commands such as `history` or `user list` does
// not mix with them.
void PrintError(const QString& message) { QTextStream(stderr) << "normfond-admin: " << message << '\n'; }
}  // namespace

int main(int argc, char** argv) {
  // Comes first, before any argument is decoded or any password read into memory.
  TurnOffCoreDumps();
  // Everything that can throw runs inside this block. An exception that no handler catches may end
  // the program without unwinding, and then the destructors that wipe passwords would not run.
  try {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
      // Invalid bytes do not fail here but become U+FFFD. The next line checks the raw bytes and
      // records the decoded text, so that a later lookup compares like with like. Arguments other
      // than account names are let through.
      args.append(QString::fromUtf8(argv[i]));
      if (!QUtf8StringView(argv[i]).isValidUtf8()) NotUtf8Arguments().insert(args.last());
    }
    return Run(ParseAdminArguments(kCommands, args));
  } catch (const EUsageError& e) {
    // Handlers are tried in order, so wrong usage is caught first and gets the usage text and its
    // own exit code, 2.
    PrintError(e.Message());
    QTextStream(stderr) << AdminUsage(kCommands);
    return 2;
  } catch (const Exception& e) {
    // This handler and those below only print; they all go on to the return of 1 at the end.
    PrintError(e.Message());
  } catch (const std::bad_alloc&) {
    // std::bad_alloc is a std::exception, so its handler must stand before the general one to give
    // this plainer message.
    PrintError(QStringLiteral("out of memory"));
  } catch (const std::exception& e) {
    // Texts from the standard library are plain bytes, read here in the locale's encoding.
    PrintError(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    PrintError(QStringLiteral("an unexpected error stopped the command"));
  }
  // Reached only after a handler has printed an error, as a finished command returns its own code
  // from inside the block.
  return 1;
}
