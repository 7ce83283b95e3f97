#pragma once

#include "PgDatabase.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

// A database of one test's own on the test server: a copy of the card index template, or
// an empty database, dropped when the object goes.
class PgTestDatabase {
 public:
  // `cardIndex` false makes an empty database (for creating a card index in it); its name
  // is `prefix` (any characters) and a random part.
  explicit PgTestDatabase(bool cardIndex = true, const QString& prefix = {});
  ~PgTestDatabase();
  PgTestDatabase(const PgTestDatabase&) = delete;
  PgTestDatabase& operator=(const PgTestDatabase&) = delete;

  // The database's name.
  const QString& Name() const { return name_; }
  // Its data source (a libpq connection string), with no account.
  QString DataSource() const;
  // The connection string of a data set, logging in as `user` with `password` (the clerk's).
  QString ConnectionString(const QString& user, const QString& password) const;
  QString ConnectionString() const;

  // Makes the program's connection settings name this database, the clerk logging in.
  void UseInTheProgram() const;

  // Runs `sql` with $1.. parameters as the superuser; fails the test (ADD_FAILURE) on an
  // error. The first column of the first row (binary results: numbers, QDateTime), or Null.
  QVariant Exec(const QString& sql, const QVariantList& params = {}) const;
  // Like Exec, and returns the first column of every row.
  QVariantList Column(const QString& sql, const QVariantList& params = {}) const;

  // Ends the clerk's connections to the database and lets no new one in, as a server going
  // down does to its clients.
  void CutConnections() const;
  // Lets connections in again.
  void AllowConnections() const;

 private:
  QString name_;
  std::unique_ptr<TPgDatabase> admin_;
};
