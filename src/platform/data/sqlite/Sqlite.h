#pragma once

#include "Exceptions.h"
#include "SqlIdentifier.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class TSqliteStatement;
class TSqliteWriterTurns;

// How a connection waits for other programs' writes.
struct TSqliteOptions {
  // The default wait, long enough for any save of another program to end.
  static constexpr int kDefaultBusyTimeoutMs = 5000;
  // How long a statement waits for another program's write before it gives up.
  int busyTimeoutMs = kDefaultBusyTimeoutMs;
};

// One SQLite connection: the only owner of a sqlite3 handle in the program. Every failure
// becomes an EDatabaseError that names the file and says the cause in words.
class TSqliteDatabase {
 public:
  enum class TMode {
    ReadWrite,  // an existing file, read and written
    ReadOnly,   // an existing file, only read (WAL files may still be made beside it)
    Immutable,  // an existing file in a folder nobody writes now: read without any lock
  };

  // Opens the existing file `path`; waits up to `options`' busy timeout for other writers.
  TSqliteDatabase(const QString& path, TMode mode, const TSqliteOptions& options = {});
  // Closes the connection.
  ~TSqliteDatabase();
  TSqliteDatabase(const TSqliteDatabase&) = delete;
  TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

  // The file as opened.
  const QString& Path() const { return path_; }
  // True when the connection cannot write (opened so, or the file is write-protected).
  bool ReadOnly() const;
  // Puts the database in WAL mode (readers and one writer side by side), or, on a network
  // share, where WAL cannot work, in the rollback journal's mode; true in that case, for the
  // caller to tell. Throws when the journal mode SQLite then reports is another.
  bool EnterWal();
  // From now on this connection's transactions (TSqliteTransaction) take their turn with
  // the other writers of the file that do so, in the order they came (TSqliteWriterTurns).
  void TakeTurns();
  // Runs one or more statements that return no rows of interest.
  void Exec(const QString& sql);
  // The first column of the first row of `sql` with `params` bound, or Null without a row.
  QVariant Value(const QString& sql, const QVariantList& params = {});
  // The identity of the row the last INSERT made.
  qint64 LastInsertRowId() const;
  // The number of rows the last INSERT, UPDATE or DELETE changed.
  int Changes() const;
  // The error for result code `rc` of this connection, naming the file.
  EDatabaseError Error(int rc) const;

 private:
  friend class TSqliteStatement;
  friend class TSqliteBackup;
  friend class TSqliteTransaction;
  // Waits for this connection's turn to write, telling the handler of the wait; throws as
  // a busy database does when the wait outlasts the busy timeout. Nothing without turns.
  void BeginTurn();
  // Ends the turn taken, when one is.
  void EndTurn();
  // The SQLite call around which a wait may start; tells the handler when it ends.
  class BusyWait;
  static int OnBusy(void* self, int count);
  // Runs `call` (one SQLite call on this connection) as a wait may start around it.
  int WithBusyWait(const std::function<int()>& call);

  QString path_;
  TSqliteOptions options_;
  std::unique_ptr<TSqliteWriterTurns> turns_;
  sqlite3* db_ = nullptr;
  bool waiting_ = false;
  qint64 waitStartedMs_ = 0;
};

// A compiled statement of one connection, finalised when destroyed.
class TSqliteStatement {
 public:
  // Compiles `sql` (one statement) on `db`.
  TSqliteStatement(TSqliteDatabase& db, const QString& sql);
  // Compiles the first statement of the UTF-8 text at `rest` and moves `rest` past it;
  // Empty() when only blanks or comments were left.
  TSqliteStatement(TSqliteDatabase& db, const char*& rest);
  ~TSqliteStatement();
  TSqliteStatement(TSqliteStatement&& other) noexcept;
  TSqliteStatement(const TSqliteStatement&) = delete;
  TSqliteStatement& operator=(const TSqliteStatement&) = delete;
  TSqliteStatement& operator=(TSqliteStatement&&) = delete;

  // True when there was no statement to compile.
  bool Empty() const { return stmt_ == nullptr; }
  // Binds parameter `index` (from 1). The one mapping of values to storage: an invalid
  // QVariant is Null; integers and booleans INTEGER; doubles REAL; QDateTime and QDate the
  // stored date text (StoreDateTime); QByteArray a BLOB; anything else its text.
  void Bind(int index, const QVariant& value);
  // Binds `params` to the parameters 1..n.
  void BindAll(const QVariantList& params);
  // The number of parameters the statement takes.
  int ParameterCount() const;
  // Advances; true while a row is there, false when done; throws on an error.
  bool Step();
  // Makes the statement ready to run again; the bindings are cleared.
  void Reset();
  // The number of columns of a row.
  int ColumnCount() const;
  // Column `index` (from 0) as stored: Null, qlonglong, double, QString or QByteArray.
  QVariant Value(int index) const;
  // Column `index` as a field of a date column reads it: a text in a stored date form
  // (ReadStoreDateTime) as QDateTime, anything else as Value() gives it, so no stored
  // value is lost or changed by reading.
  QVariant DateValue(int index) const;
  // Column `index` as an integer (0 for Null).
  qint64 Int64(int index) const;
  // A column's storage class.
  enum class TType { Null, Integer, Real, Text, Blob };
  // Column `index` as stored, read at once: its storage class and, for an integer, its
  // value, for text, its UTF-8 where SQLite holds it until the next step.
  struct TCell {
    TType type = TType::Null;
    qint64 integer = 0;
    const char* text = nullptr;
    qsizetype bytes = 0;
  };
  TCell Cell(int index) const;
  // Column `index` as text (empty for Null).
  QString Text(int index) const;

 private:
  void Compile(const char* text, int bytes, const char** tail);
  int BindText(int index, const QString& text);
  TSqliteDatabase* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::vector<QByteArray> texts_;  // the UTF-8 of each text parameter bound, kept while it is bound
};

// BEGIN IMMEDIATE ... COMMIT on one connection, rolled back when left by an exception; on
// a connection that takes turns, the turn is held from before the BEGIN to the end.
class TSqliteTransaction {
 public:
  // Begins; throws when another writer holds the database (or the turn) past the busy timeout.
  explicit TSqliteTransaction(TSqliteDatabase& db);
  // Rolls back unless committed.
  ~TSqliteTransaction();
  TSqliteTransaction(const TSqliteTransaction&) = delete;
  TSqliteTransaction& operator=(const TSqliteTransaction&) = delete;
  // Commits; throws when the commit fails (the transaction is then rolled back).
  void Commit();

 private:
  TSqliteDatabase& db_;
  bool open_ = true;
};
