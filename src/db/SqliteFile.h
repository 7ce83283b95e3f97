#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// A thin owner of one SQLite connection and its statements, for the schema, the checks and
// the initial data; every failure becomes an EDatabaseError with SQLite's message.
namespace sqlitefile {

class Statement;

class Connection {
 public:
  // Opens `path` with sqlite3_open_v2 `flags` and a busy timeout; throws when it cannot.
  Connection(const QString& path, int flags);
  // Closes the connection.
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs one or more statements that return no rows of interest.
  void Exec(const QString& sql);
  // Compiles one statement.
  Statement Prepare(const QString& sql);
  // The first column of the first row of `sql` with `params`, or Null when there is no row.
  QVariant Value(const QString& sql, const QVariantList& params = {});
  // The raw handle, for the few calls this wrapper does not cover.
  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  // Takes ownership of `stmt`, compiled on `db`, and finalizes it when destroyed.
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& operator=(Statement&&) = delete;

  // Binds parameter `index` (from 1): Null, integers, doubles, QDateTime and QDate as
  // "yyyy-MM-dd HH:mm:ss" text, QByteArray as a blob, anything else as its text.
  void Bind(int index, const QVariant& value);
  // Binds `params` to the parameters 1..n.
  void BindAll(const QVariantList& params);
  // Advances; true while a row is there, false when done; throws on an error.
  bool Step();
  // Makes the statement ready to run again with new bindings.
  void Reset();
  // Column `index` (from 0) of the current row: qlonglong, double, QString, QByteArray or Null.
  QVariant Column(int index) const;
  // The number of columns of a row.
  int ColumnCount() const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

}  // namespace sqlitefile
