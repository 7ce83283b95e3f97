/*
 * Sets up a throwaway card index for one test and runs SQL against it. The constructor notes the
 * current directory, installs a credentials provider, creates the files and then moves into the
 * temporary folder. Exec goes through Column and Column through RunSql, which opens the database
 * anew for each call. Errors of type Exception become test failures here instead of reaching the
 * test.
 */
#include "TestDatabase.h"

#include "Credentials.h"
#include "Exceptions.h"
#include "Schema.h"
#include "Sqlite.h"
#include "Workgroup.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
const QString kUser = QStringLiteral("tester");
const QString kPassword = QStringLiteral("secret");

// Runs every statement of `sql`, binding `params` in order across the statements that
// take parameters, and returns the first column of every row they yield.
QVariantList RunSql(const QString& dbPath, const QString& sql, const QVariantList& params) {
  TSqliteDatabase db(dbPath, TSqliteDatabase::TMode::ReadWrite);
  // rest points into this buffer, so it has to outlive the loop.
  const QByteArray text = sql.toUtf8();
  const char* rest = text.constData();
  int nextParam = 0;
  QVariantList rows;
  while (*rest) {
    // The constructor moves rest past the statement it takes; nothing else does, and the loop ends
    // by it.
    TSqliteStatement statement(db, rest);
    if (statement.Empty()) continue;  // an empty statement, or only blanks or a comment left
    const int count = statement.ParameterCount();
    for (int i = 1; i <= count; ++i) {
      // Places count from 1 in each statement while nextParam runs on: with two places and then
      // one, the second statement takes params[2].
      if (nextParam >= params.size()) throw EDatabaseError(QStringLiteral("too few parameters for the SQL"));
      statement.Bind(i, params[nextParam++]);
    }
    while (statement.Step())
      if (statement.ColumnCount() > 0) rows.append(statement.Value(0));
  }
  // The statements have already run when this throws.
  if (nextParam != params.size()) throw EDatabaseError(QStringLiteral("too many parameters for the SQL"));
  return rows;
}
}  // namespace

TestDatabase::TestDatabase(bool create)
    : previousDir_(QDir::currentPath()),
      credentials_(SetCredentialsProvider(
          [](const TLoginRequest&) { return std::optional<TCredentials>(TCredentials{kUser, kPassword}); })) {
  // Without a folder nothing is created and the working directory stays as it was.
  if (!dir_.isValid()) {
    ADD_FAILURE() << "cannot make a temporary folder: " << dir_.errorString().toStdString();
    return;
  }
  if (create) {
    try {
      // Both files go into Data, so the folder comes first.
      if (!QDir(dir_.path()).mkdir(QStringLiteral("Data"))) throw EDatabaseError(QStringLiteral("cannot make Data/"));
      CreateDatabase(DatabasePath());
      CreateWorkgroup(dir_.filePath(QStringLiteral("Data/data.dm")), kUser, kPassword, TWorkgroup::Strength::Minimal);
    } catch (const Exception& e) {
      ADD_FAILURE() << "cannot create the test database: " << e.Message().toStdString();
    }
  }
  // Done for `create` false too, so such a test works in the empty folder.
  if (!QDir::setCurrent(dir_.path())) ADD_FAILURE() << "cannot work in " << dir_.path().toStdString();
}

// Runs before the members are destroyed, so the process has left the folder when dir_ removes it.
TestDatabase::~TestDatabase() { QDir::setCurrent(previousDir_); }

QString TestDatabase::Dir() const { return dir_.path(); }

QString TestDatabase::DatabasePath() const { return dir_.filePath(QStringLiteral("Data/Baza.dat")); }

QString TestDatabase::ConnectionString() { return ConnectionString(kUser, kPassword); }

QString TestDatabase::ConnectionString(const QString& user, const QString& password) {
  // The paths are relative and hold only while the working directory is the test's folder. The
  // two-argument arg() fills both places in one pass, so a password containing "%2" stays as it
  // is.
  return QStringLiteral(
             "Provider=Normfond.SQLite;Password=%1;User ID=%2;Data Source=Data\\Baza.dat;"
             "Persist Security Info=True;Jet OLEDB:System database=Data\\data.dm")
      .arg(password, user);
}

QVariant TestDatabase::Exec(const QString& sql, const QVariantList& params) const {
  const QVariantList rows = Column(sql, params);
  // An error also ends here as Null, since Column then returns an empty list.
  return rows.isEmpty() ? QVariant() : rows.first();
}

QVariantList TestDatabase::Column(const QString& sql, const QVariantList& params) const {
  try {
    return RunSql(DatabasePath(), sql, params);
  } catch (const Exception& e) {
    ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": " << e.Message().toStdString();
    return {};
  }
}
