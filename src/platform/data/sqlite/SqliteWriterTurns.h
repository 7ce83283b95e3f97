#pragma once

#include <QString>

#include <functional>

// The writers of one database file take their turns in the order they came, whichever
// program or thread they are in: SQLite alone lets the writer that just committed begin
// again before a waiting one wakes, so a writer that saves without a pause starves the
// others. The turns are kept in a file beside the database: a ticket counter at its start,
// and a byte for each ticket, locked (open file description locks) by its holder from
// taking the ticket until its turn is over, so a writer waits while a byte before its own
// is locked. A writer whose program ends loses its locks, and its turn passes on.
class TSqliteWriterTurns {
 public:
  // The turns of the database `databasePath`, kept in `databasePath` + "-turn" (made with
  // the database's permissions when missing). Turns() false when that file cannot be used
  // (a write-protected folder, a file system without such locks): writers then take no
  // turns and SQLite's own wait alone orders them.
  explicit TSqliteWriterTurns(const QString& databasePath);
  ~TSqliteWriterTurns();
  TSqliteWriterTurns(const TSqliteWriterTurns&) = delete;
  TSqliteWriterTurns& operator=(const TSqliteWriterTurns&) = delete;

  // True when turns are taken.
  bool Turns() const { return fd_ >= 0; }
  // Takes a ticket and waits until the writers before it are done, at most `timeoutMs`;
  // calls `waiting` once when it has to wait. True once it is this writer's turn; false
  // when the wait timed out, or turns are not taken, holding no turn. Not nested.
  bool Take(int timeoutMs, const std::function<void()>& waiting);
  // Ends the turn taken (nothing when none is held), letting the next writer go.
  void Release();

 private:
  // Locks (F_WRLCK) or unlocks (F_UNLCK) `length` bytes from `offset`, waiting when `wait`.
  bool Lock(short type, qint64 offset, qint64 length, bool wait) const;
  // True when another holds a ticket before `ticket`.
  bool EarlierHeld(qint64 ticket) const;

  int fd_ = -1;
  qint64 ticket_ = -1;  // the ticket of the turn held, or -1
};
