// normfond-admin: creates Normfond databases and workgroup files and keeps their accounts.
#include "AdminArguments.h"
#include "DemoData.h"
#include "Exceptions.h"
#include "ImportCommand.h"
#include "PasswordPrompt.h"
#include "Schema.h"
#include "Workgroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <pwd.h>
#include <unistd.h>

namespace {
struct Files {
  QString database;
  QString workgroup;
};

Files FilesIn(const QString& dir) {
  return {QDir::cleanPath(dir + QStringLiteral("/Data/Baza.dat")),
          QDir::cleanPath(dir + QStringLiteral("/Data/data.dm"))};
}

void Print(const QString& line) { QTextStream(stdout) << line << '\n'; }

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

void RefuseExisting(const QString& path) {
  if (QFileInfo::exists(path)) throw Exception(QStringLiteral("%1 already exists; nothing was changed").arg(path));
}

// Makes the database and the workgroup file with one account; a failure leaves neither.
void CreateFiles(const Files& files, const QString& user, const QString& password, TWorkgroup::Strength strength) {
  if (!QDir().mkpath(QFileInfo(files.database).path()))
    throw Exception(QStringLiteral("cannot create the folder %1").arg(QFileInfo(files.database).path()));
  CreateWorkgroup(files.workgroup, user, password, strength);
  try {
    CreateDatabase(files.database);
  } catch (const Exception&) {
    QFile::remove(files.workgroup);  // half a card index is worse than none
    throw;
  }
}

int Init(const AdminArguments& a) {
  const Files files = FilesIn(a.dir);
  RefuseExisting(files.database);
  RefuseExisting(files.workgroup);
  const QString user = a.initUser.isEmpty() ? LoginName() : a.initUser;
  const QString password = ReadNewPassword(user, a.passwordStdin);
  CreateFiles(files, user, password, StrengthOf(a));
  Print(QStringLiteral("Created %1 and %2 with the account '%3'.").arg(files.database, files.workgroup, user));
  return 0;
}

int Import(const AdminArguments& a) {
  const Files files = FilesIn(a.dir);
  RefuseExisting(files.database);
  RefuseExisting(files.workgroup);
  const TJetImport import = ReadOldCardIndex(a, Print);
  const QString user = a.initUser.isEmpty() ? LoginName() : a.initUser;
  Print(QStringLiteral("The old program's workgroup file is not read: the new card index gets one account, '%1', "
                       "as init makes it; add the others with 'normfond-admin user add'.")
            .arg(user));
  const QString password = ReadNewPassword(user, a.passwordStdin);
  CreateFiles(files, user, password, StrengthOf(a));
  try {
    FillNewCardIndex(import, files.database, Print);
  } catch (const Exception&) {
    for (const QString& path : {files.database, files.database + "-wal", files.database + "-shm", files.workgroup})
      QFile::remove(path);  // half a card index is worse than none
    throw;
  }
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
  const QString password = ReadNewPassword(a.account, a.passwordStdin);
  if (adding) workgroup.AddAccount(a.account, password, StrengthOf(a));
  else workgroup.SetPassword(a.account, password, StrengthOf(a));
  workgroup.Save(path);
  Print((adding ? QStringLiteral("Added the account '%1'.") : QStringLiteral("Changed the password of '%1'."))
            .arg(a.account));
  return 0;
}

QStringList WorkgroupProblems(const QString& path) {
  try {
    if (TWorkgroup::Load(path).AccountNames().isEmpty())
      return {QStringLiteral("%1 holds no account: nobody can open the database").arg(path)};
  } catch (const Exception& e) {
    return {e.Message()};
  }
  return {};
}

int Check(const AdminArguments& a) {
  const Files files = FilesIn(a.dir);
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
  const QString path = FilesIn(a.dir).database;
  FillDemo(path);
  Print(QStringLiteral("Filled %1 with demonstration cards.").arg(path));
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
  return Demo(a);
}

void PrintError(const QString& message) { QTextStream(stderr) << "normfond-admin: " << message << '\n'; }
}  // namespace

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
  try {
    return Run(ParseAdminArguments(args));
  } catch (const EUsageError& e) {
    PrintError(e.Message());
    QTextStream(stderr) << AdminUsage();
    return 2;
  } catch (const Exception& e) {
    PrintError(e.Message());
    return 1;
  }
}
