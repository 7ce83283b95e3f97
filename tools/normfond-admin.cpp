// normfond-admin: creates Normfond databases and workgroup files and keeps their accounts.
#include "AdminArguments.h"
#include "Backup.h"
#include "CopyCommand.h"
#include "CoreDumps.h"
#include "DemoData.h"
#include "Exceptions.h"
#include "FolderOutput.h"
#include "ImportCommand.h"
#include "PasswordPrompt.h"
#include "Schema.h"
#include "ServerCommands.h"
#include "Sodium.h"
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
void Print(const QString& line) { QTextStream(stdout) << line << '\n'; }

// A password read for a command, wiped when the command is done with it.
class NewPassword {
 public:
  NewPassword(const QString& account, bool fromStdin) : text_(ReadNewPassword(account, fromStdin)) {}
  ~NewPassword() { WipeText(text_); }
  NewPassword(const NewPassword&) = delete;
  NewPassword& operator=(const NewPassword&) = delete;
  const QString& Text() const { return text_; }

 private:
  QString text_;
};

// The arguments that were not UTF-8, as decoded (their bytes folded into U+FFFD).
QSet<QString>& NotUtf8Arguments() {
  static QSet<QString> arguments;
  return arguments;
}

// Refuses an account name given in bytes that are not UTF-8: folded into U+FFFD, two
// different names would become one.
void RequireUtf8Name(const QString& name) {
  if (NotUtf8Arguments().contains(name))
    throw Exception(QStringLiteral("the account name '%1' is not valid UTF-8 text").arg(name));
}

TWorkgroup::Strength StrengthOf(const AdminArguments& a) {
  return a.fastHash ? TWorkgroup::Strength::Minimal : TWorkgroup::Strength::Interactive;
}

QString LoginName() {
  const QString fromEnvironment = qEnvironmentVariable("USER");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  const passwd* entry = getpwuid(getuid());
  if (entry && entry->pw_name && *entry->pw_name) return QString::fromLocal8Bit(entry->pw_name);
  throw Exception(QStringLiteral("cannot tell the login name; give --user NAME"));
}

// The account a command works as: the one --user names, else the login name.
QString AccountOf(const AdminArguments& a) { return a.initUser.isEmpty() ? LoginName() : a.initUser; }

void RefuseExisting(const QString& path) {
  if (QFileInfo::exists(path)) throw Exception(QStringLiteral("%1 already exists; nothing was changed").arg(path));
}

// The files of a new card index in `dir`; throws Exception when either of them exists.
TCardIndexFiles NewFilesIn(const QString& dir) {
  const TCardIndexFiles files = FilesIn(dir);
  RefuseExisting(files.database);
  RefuseExisting(files.workgroup);
  return files;
}

// Makes the card index `files` with the one account `user`, whose new password it asks
// for; `fill` writes into the new database before the card index is put in place.
void CreateWithAccount(const TCardIndexFiles& files, const QString& user, const AdminArguments& a,
                       const std::function<void(const QString& database)>& fill = {}) {
  RequireUtf8Name(user);
  const NewPassword password(user, a.passwordStdin);
  CreateCardIndex(files.database, files.workgroup, user, password.Text(), StrengthOf(a), fill);
}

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

int Import(const AdminArguments& a) {
  if (NamesServer(a.dir)) {
    RequireUtf8Name(a.initUser);
    return ImportOnServer(a, Print);
  }
  const TCardIndexFiles files = NewFilesIn(a.dir);
  const TJetImport import = ReadOldCardIndex(a, Print);
  const QString user = AccountOf(a);
  Print(QStringLiteral("The old program's workgroup file is not read: the new card index gets one account, '%1', "
                       "as init makes it; add the others with 'normfond-admin user add'.")
            .arg(user));
  CreateWithAccount(files, user, a, [&](const QString& database) { FillNewCardIndex(import, database, Print); });
  Print(QStringLiteral("Imported %1 into %2 and %3 with the account '%4'.")
            .arg(a.oldDatabase, files.database, files.workgroup, user));
  return 0;
}

void RequireAccount(const TWorkgroup& workgroup, const QString& name, bool present) {
  const bool exists = workgroup.AccountNames().contains(name);
  if (exists && !present) throw Exception(QStringLiteral("the account '%1' already exists").arg(name));
  if (!exists && present) throw Exception(QStringLiteral("there is no account '%1'").arg(name));
}

int User(const AdminArguments& a) {
  RequireUtf8Name(a.account);
  if (NamesServer(a.dir)) return UserOnServer(a, Print);
  const QString path = FilesIn(a.dir).workgroup;
  TWorkgroup workgroup = TWorkgroup::Load(path);
  if (a.userVerb == QLatin1String("list")) {
    for (const QString& name : workgroup.AccountNames()) Print(name);
    return 0;
  }
  const bool adding = a.userVerb == QLatin1String("add");
  RequireAccount(workgroup, a.account, !adding);
  if (a.userVerb == QLatin1String("remove")) {
    if (workgroup.AccountNames().size() == 1)
      throw Exception(QStringLiteral("'%1' is the last account of %2; nobody could open the database without it")
                          .arg(a.account, path));
    workgroup.RemoveAccount(a.account);
    workgroup.Save(path);
    Print(QStringLiteral("Removed the account '%1'.").arg(a.account));
    return 0;
  }
  const NewPassword password(a.account, a.passwordStdin);
  if (adding) workgroup.AddAccount(a.account, password.Text(), StrengthOf(a));
  else workgroup.SetPassword(a.account, password.Text(), StrengthOf(a));
  workgroup.Save(path);
  Print((adding ? QStringLiteral("Added the account '%1'.") : QStringLiteral("Changed the password of '%1'."))
            .arg(a.account));
  return 0;
}

QStringList WorkgroupProblems(const QString& path) {
  try {
    const TWorkgroup workgroup = TWorkgroup::Load(path);
    if (workgroup.AccountNames().isEmpty())
      return {QStringLiteral("%1 holds no account: nobody can open the database").arg(path)};
    return workgroup.RefusedAccounts();
  } catch (const Exception& e) {
    return {e.Message()};
  }
}

int Check(const AdminArguments& a) {
  if (NamesServer(a.dir)) return CheckOnServer(a, Print);
  const TCardIndexFiles files = FilesIn(a.dir);
  QStringList problems;
  try {
    problems = CheckDatabase(files.database);
  } catch (const Exception& e) {
    problems.append(e.Message());
  }
  problems += WorkgroupProblems(files.workgroup);
  for (const QString& problem : problems) Print(problem);
  if (!problems.isEmpty()) return 1;
  Print(QStringLiteral("OK"));
  return 0;
}

int Demo(const AdminArguments& a) {
  if (NamesServer(a.dir)) return DemoOnServer(a, Print);
  const QString path = FilesIn(a.dir).database;
  FillDemo(path);
  Print(QStringLiteral("Filled %1 with demonstration cards.").arg(path));
  return 0;
}

int Backup(const AdminArguments& a) {
  if (NamesServer(a.dir)) RefuseOnServer(a.verb);
  const TCardIndexFiles files = FilesIn(a.dir);
  BackupCardIndex(files, a.backupFile, a.replace);
  Print(QStringLiteral("Wrote the backup %1 of %2 and %3.").arg(a.backupFile, files.database, files.workgroup));
  return 0;
}

int Restore(const AdminArguments& a) {
  if (NamesServer(a.dir)) RefuseOnServer(a.verb);
  const TCardIndexFiles files = FilesIn(a.dir);
  if (!a.replace && QFileInfo::exists(files.database))
    throw Exception(QStringLiteral("%1 holds a card index; give --replace to overwrite it. Nothing was changed")
                        .arg(files.database));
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
    if (NamesServer(a.dir))
      throw Exception(QStringLiteral("'%1' works on a folder; copy a card index on a server to one with 'normfond-admin copy'")
                          .arg(a.verb));
    const QString user = AccountOf(a);
    request_ = {a.dir, {user, ReadPassword(user, a.passwordStdin)}, a.out, a.filter, a.format, a.reportName, a.card, a.days};
  }
  ~OutputRequest() { WipeText(request_.account.password); }
  OutputRequest(const OutputRequest&) = delete;
  OutputRequest& operator=(const OutputRequest&) = delete;
  const TFolderOutput& Request() const { return request_; }

 private:
  TFolderOutput request_;
};

int Export(const AdminArguments& a) {
  const int cards = ExportFromFolder(OutputRequest(a).Request());
  Print(QStringLiteral("Exported %1 cards to %2.").arg(cards).arg(a.out));
  return 0;
}

int Report(const AdminArguments& a) {
  const int pages = ReportFromFolder(OutputRequest(a).Request());
  Print(QStringLiteral("Wrote the report '%1' (%2 %3) to %4.")
            .arg(a.reportName)
            .arg(pages)
            .arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"), a.out));
  return 0;
}

int Run(const AdminArguments& a) {
  if (a.help) {
    QTextStream(stdout) << AdminUsage();
    return 0;
  }
  if (a.verb == QLatin1String("init")) return Init(a);
  if (a.verb == QLatin1String("user")) return User(a);
  if (a.verb == QLatin1String("check")) return Check(a);
  if (a.verb == QLatin1String("import")) return Import(a);
  if (a.verb == QLatin1String("backup")) return Backup(a);
  if (a.verb == QLatin1String("restore")) return Restore(a);
  if (a.verb == QLatin1String("copy")) return Copy(a, Print);
  if (a.verb == QLatin1String("export")) return Export(a);
  if (a.verb == QLatin1String("report")) return Report(a);
  return Demo(a);
}

void PrintError(const QString& message) { QTextStream(stderr) << "normfond-admin: " << message << '\n'; }
}  // namespace

int main(int argc, char** argv) {
  TurnOffCoreDumps();
  try {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
      args.append(QString::fromUtf8(argv[i]));
      if (!QUtf8StringView(argv[i]).isValidUtf8()) NotUtf8Arguments().insert(args.last());
    }
    return Run(ParseAdminArguments(args));
  } catch (const EUsageError& e) {
    PrintError(e.Message());
    QTextStream(stderr) << AdminUsage();
    return 2;
  } catch (const Exception& e) {
    PrintError(e.Message());
  } catch (const std::bad_alloc&) {
    PrintError(QStringLiteral("out of memory"));
  } catch (const std::exception& e) {
    PrintError(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    PrintError(QStringLiteral("an unexpected error stopped the command"));
  }
  return 1;
}
