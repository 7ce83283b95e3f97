#pragma once

#include "Credentials.h"
#include "Exceptions.h"
#include "HookGuard.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

using Oid = unsigned int;
typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;
struct TPgParams;

// What opens a server connection: the data source (a libpq connection string or URI) and
// the account, a role of the server, with its password. Empty name or password: the data
// source's own, or libpq's defaults.
struct TPgLogin {
  QString dataSource;
  QString user;
  QString password;
};

// The result of one statement, freed when destroyed.
class TPgResult {
 public:
  explicit TPgResult(PGresult* result) : result_(result) {}
  ~TPgResult();
  TPgResult(TPgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
  TPgResult(const TPgResult&) = delete;
  TPgResult& operator=(const TPgResult&) = delete;
  TPgResult& operator=(TPgResult&&) = delete;

  // The number of rows and of columns.
  int Rows() const;
  int Columns() const;
  // The type of `column`.
  Oid Type(int column) const;
  // The value at `row`, `column` as the data layer holds it (see PgBinaryValue); a text
  // result's values are QString; Null is an invalid QVariant.
  QVariant Value(int row, int column) const;
  // The number of rows an INSERT, UPDATE or DELETE changed.
  qint64 Affected() const;

 private:
  PGresult* result_;
};

// One connection to a PostgreSQL server: the only owner of a libpq connection in the
// program. Its session reads and writes timestamps in UTC. Every failure becomes an
// EDatabaseError that names the server; no message ever holds the password.
class TPgDatabase {
 public:
  // Connects; throws ELoginRefused when the server refuses the account, EDatabaseError
  // naming the server when it cannot be reached or the data source cannot be read.
  explicit TPgDatabase(const TPgLogin& login);
  ~TPgDatabase();
  TPgDatabase(const TPgDatabase&) = delete;
  TPgDatabase& operator=(const TPgDatabase&) = delete;

  // The server as messages name it: its host (or socket folder) and port.
  QString Server() const;
  // The database connected to.
  QString Database() const;
  // True when the session can only read (a standby server, or read-only by the server's settings).
  bool ReadOnly() const { return readOnly_; }
  // Runs one statement with `params` as $1..$n, with results in binary form when `binary`.
  // A connection the server closed while it was idle is made again first (nothing was
  // sent on it), unless a transaction was open on it; a connection lost during the
  // statement throws, saying so.
  TPgResult Exec(const QString& sql, const QVariantList& params = {}, bool binary = false);
  // As Exec, for a statement run again and again: the server prepares it the first time
  // this session runs `sql` and runs it by name from then on.
  TPgResult ExecPrepared(const QString& sql, const QVariantList& params = {}, bool binary = false);
  // As ExecPrepared, for a statement that is its own transaction when none is open: then the
  // commit hook (SetPgCommitHook) sees it as a commit, before it is sent and after its answer.
  TPgResult ExecCommitting(const QString& sql, const QVariantList& params, bool binary);
  // True while a transaction (TPgTransaction) is open.
  bool InTransaction() const { return inTransaction_; }
  // True when the connection is gone: what a statement sent on it did is not known.
  bool Lost() const;
  // Runs `sql`, a COPY ... TO STDOUT, and hands each piece of its data to `piece` as it
  // arrives; throws as Exec does, and rethrows what `piece` throws once the connection is
  // ready for the next statement again.
  void CopyOut(const QString& sql, const std::function<void(const char* data, int bytes)>& piece);
  // The first column of the first row of `sql` as text results give it, or Null.
  QVariant Value(const QString& sql, const QVariantList& params = {});
  // Runs one or more statements that take no parameters.
  void ExecScript(const QString& sql);
  // How messages name the database of `dataSource` without connecting: its name and server
  // as the connection string gives them (never its password).
  static QString DataSourceName(const QString& dataSource);
  // `identifier` quoted for SQL text ("GOST" stays "GOST", a quote doubled).
  static QString Quoted(const QString& identifier);
  // `text` as an SQL string literal, quoted as this server reads it (for the statements
  // that take no parameters).
  QString Literal(const QString& text) const;
  // The form the server keeps `password` of `role` in (its password_encryption, SCRAM),
  // made here, so the password itself never reaches the server or its logs.
  QString PasswordVerifier(const QString& role, const QString& password) const;

 private:
  void EnsureConnected();
  void SetUpSession();
  TPgResult Checked(PGresult* result);
  // Throws, naming the server, when a text of `params` holds NUL, which the server's text
  // cannot hold and libpq would cut the text at.
  void RefuseCutShort(const TPgParams& params) const;
  // Throws ELoginRefused or the connection's failure, naming the server.
  [[noreturn]] void ThrowConnectFailure() const;
  // Throws that the connection was lost, with libpq's reason.
  [[noreturn]] void ThrowConnectionLost() const;

  friend class TPgTransaction;
  PGconn* conn_ = nullptr;
  QHash<QString, QByteArray> prepared_;  // a statement's text -> its name in this session
  bool readOnly_ = false;
  bool inTransaction_ = false;  // a lost connection is then not made again: the work is gone
};

// The moments of a commit a test may step into: just before COMMIT (or a statement that is its
// own transaction) is sent, and just after the server answered it.
enum class TPgCommitStage { Sending, Answered };
// Runs `hook` with the committing connection at each stage of every commit until the guard
// ends; what it throws is the commit's failure, so a test can lose the server, or the
// server's answer, at the commit.
THookGuard SetPgCommitHook(std::function<void(TPgCommitStage, TPgDatabase&)> hook);

// BEGIN ... COMMIT on one connection, rolled back when left by an exception. Begun while
// another is open, it is part of that one: its commit and rollback are the outer one's.
class TPgTransaction {
 public:
  // Begins (or joins the open one); throws EDatabaseError when it cannot.
  explicit TPgTransaction(TPgDatabase& db);
  // Rolls back unless committed.
  ~TPgTransaction();
  TPgTransaction(const TPgTransaction&) = delete;
  TPgTransaction& operator=(const TPgTransaction&) = delete;
  // Commits; throws when the commit fails.
  void Commit();

 private:
  TPgDatabase& db_;
  bool open_ = true;
  bool joined_ = false;
};
