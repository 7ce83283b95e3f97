#pragma once

#include "Sqlite.h"

struct sqlite3_backup;

// A copy of one SQLite database over another, page by page, through SQLite's online backup:
// other connections may go on reading and writing the source meanwhile. While the source
// connection holds a read transaction, every step copies that one snapshot; without one, a
// write by another connection makes the next step start the copy again.
class TSqliteBackup {
 public:
  // Starts copying the whole of `source` over the whole of `target`; both must outlive the
  // backup. Throws EDatabaseError when SQLite refuses (`target` in use by a statement).
  TSqliteBackup(TSqliteDatabase& target, TSqliteDatabase& source);
  // Ends the copy; a copy not finished leaves the target as it was.
  ~TSqliteBackup();
  TSqliteBackup(const TSqliteBackup&) = delete;
  TSqliteBackup& operator=(const TSqliteBackup&) = delete;

  // Copies up to `pages` more pages (all of them for -1) in one write transaction on the
  // target, waiting for the target's other writers as a statement does; true when the copy
  // is complete. Throws EDatabaseError naming the file at fault: the source when it is
  // damaged or no database, else the target.
  bool Step(int pages);
  // The pages of the source, as of the last step (0 before the first).
  int PageCount() const;
  // The pages still to copy, as of the last step.
  int Remaining() const;

 private:
  TSqliteDatabase& target_;
  TSqliteDatabase& source_;
  sqlite3_backup* backup_ = nullptr;
};
