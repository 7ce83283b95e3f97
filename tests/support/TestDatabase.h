#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include "Credentials.h"
#include "QtPrinting.h"

// A fresh card index in a temporary working folder, for one test: Data/Baza.dat with the
// six tables and the status words, Data/data.dm with the account "tester" / "secret".
// While it lives the process works in that folder and the run's credentials are those of
// the account; the destructor restores the working directory and the credentials provider.
class TestDatabase {
 public:
  // `create` false leaves the folder empty (no Data folder), for the failure cases.
  explicit TestDatabase(bool create = true);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // The working folder.
  QString Dir() const;
  // Absolute path of Data/Baza.dat.
  QString DatabasePath() const;
  // The connection string every data set of the test uses (password included).
  static QString ConnectionString();
  // The same, logging in as `user` with `password`.
  static QString ConnectionString(const QString& user, const QString& password);

  // Runs SQL with optional positional parameters (?) on its own connection; fails the test
  // (ADD_FAILURE) on an error. Returns the first column of the first row, or Null.
  QVariant Exec(const QString& sql, const QVariantList& params = {}) const;
  // Like Exec, and returns all rows of the first column.
  QVariantList Column(const QString& sql, const QVariantList& params = {}) const;

 private:
  QTemporaryDir dir_;
  QString previousDir_;
  THookGuard credentials_;
};
