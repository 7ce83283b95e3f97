#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

// One store the store suite runs against, holding a fresh card index: the six tables and
// the status words, the clerk account "tester" / "secret".
class StoreUnderTest {
 public:
  virtual ~StoreUnderTest() = default;
  // The connection string of a data set that logs in as `user` with `password`.
  virtual QString LoginConnectionString(const QString& user, const QString& password) const = 0;
  // The connection string of a data set that logs in as the clerk.
  QString ConnectionString() const { return LoginConnectionString(QStringLiteral("tester"), QStringLiteral("secret")); }
  // A connection string of this store whose database cannot be reached.
  virtual QString UnreachableConnectionString() const = 0;
  // What the message about that unreachable database names (the file, or the server).
  virtual QString UnreachableName() const = 0;
  // Runs `sql` (identifiers quoted, parameters written "?") on a connection of its own and
  // returns the first column of the first row, Null when there is none; a date comes as
  // its text "yyyy-MM-dd HH:mm:ss". Fails the test on an error.
  virtual QVariant Exec(const QString& sql, const QVariantList& params = {}) const = 0;
  // What messages about this store's database name (the file, or the server).
  virtual QString Name() const = 0;
  // True when the store is a server whose clients can lose it while they are open.
  virtual bool IsServer() const = 0;
  // Cuts the data sets' connections and lets no new one in (a server that went down), or
  // lets them in again; only when IsServer().
  virtual void LoseServer() const = 0;
  virtual void RestoreServer() const = 0;
  // Points the windows' connection settings at this store, logging in as the clerk (an
  // embedded store needs none: the windows open the working folder's card index).
  virtual void UseInWindows() const = 0;
};

// The store named `kind`: "SQLite" or "PostgreSQL".
std::unique_ptr<StoreUnderTest> MakeStoreUnderTest(const std::string& kind);
