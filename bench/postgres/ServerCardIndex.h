#pragma once

#include "PgDatabase.h"
#include "PgServer.h"
#include "Workplace.h"

#include <QString>

// A PostgreSQL server of the benchmark's own holding the card index of a workplace: started
// in a folder of the temporary folder (its state file under `workdir`), writing to the disk at every commit as a production server
// does; the card index copied in by normfond-admin (init, then copy) into the database
// "bench" with the clerk bench / bench. The server is stopped when the object goes.
class ServerCardIndex {
 public:
  // Starts the server and copies the card index; throws Exception when either fails.
  ServerCardIndex(const QString& workdir, const Workplace& workplace);
  ~ServerCardIndex();
  ServerCardIndex(const ServerCardIndex&) = delete;
  ServerCardIndex& operator=(const ServerCardIndex&) = delete;

  // The connection string of every data set, with the clerk's password.
  QString ConnectionString() const;
  // The clerk's login to the card index's database, for statements of the benchmark's own.
  TPgLogin ClerkLogin() const;
  // Seconds the copy took.
  double CopySeconds() const { return copySeconds_; }

 private:
  QString state_;
  double copySeconds_ = 0;
};
