#pragma once

#include "CardIndexDataSets.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Rows as read: the row identities and, row after row, each cell as a QVariant holding
// QString text, a qlonglong or Null (dates stay text).
struct RawRows {
  std::vector<qint64> rowIds;
  std::vector<QVariant> values;
};

// One statement with one text parameter whose rows (row identity first) are read into RawRows.
class SqliteQuery {
 public:
  // Compiles `sql` on `db`; throws EDatabaseError when it does not compile.
  SqliteQuery(sqlite3* db, const QString& sql);
  ~SqliteQuery();
  SqliteQuery(const SqliteQuery&) = delete;
  SqliteQuery& operator=(const SqliteQuery&) = delete;
  // Runs with `parameter` bound (a null QString binds nothing) and appends every row to `rows`.
  void Read(const QString& parameter, RawRows& rows);

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// One SQLite connection that reads rows into Qt values with the C API and does nothing else
// with them: the least that any reader of the same rows into Qt types must pay.
class SqliteReader {
 public:
  // Opens `dbPath` for reading and writing, as the data sets do; throws EDatabaseError.
  explicit SqliteReader(const QString& dbPath);
  ~SqliteReader();
  SqliteReader(const SqliteReader&) = delete;
  SqliteReader& operator=(const SqliteReader&) = delete;

  // Appends every row of `table` in table order to `rows`: the columns the card index
  // window reads (its declared ones, or all of them).
  void ReadTable(const CardIndexTable& table, RawRows& rows);
  // Compiles `sql` for repeated runs on this connection.
  std::unique_ptr<SqliteQuery> Prepare(const QString& sql);
  // The number of rows of `table`.
  qint64 Count(const QString& table);
  // The column list the window reads from `table`, "rowid" first, for a SELECT.
  static QString SelectList(const CardIndexTable& table);

 private:
  sqlite3* db_ = nullptr;
};
