#pragma once

#include <QString>

// A PostgreSQL 15 server of a run's own (a test run, a benchmark): a cluster in a temporary
// folder, listening only on a Unix socket in that folder, run by an unprivileged account
// when the run is root's. Its superuser logs in with a password made for the run.
class PgServer {
 public:
  // How a server is started.
  struct Options {
    QString parent;        // the folder its own folder is made in; empty: the temporary folder
    bool durable = false;  // waits for the disk at every commit as a production server does;
                           // a test server need not, since nothing of it outlives the run
  };
  // Starts a new server and writes where it runs to `stateFile` (stopping first a server an
  // earlier run left behind there). Throws Exception with the tool's output when it fails;
  // nothing is left running then.
  static void Start(const QString& stateFile, const Options& options);
  // Stops the server that `stateFile` names, removes its folder and the file; nothing
  // when there is none.
  static void Stop(const QString& stateFile);
  // The running server that `stateFile` names; throws Exception when there is none.
  static PgServer Attach(const QString& stateFile);

  // The folder of the server's socket.
  const QString& SocketDir() const { return socketDir_; }
  // The data source (libpq connection string) of `database`, with no account.
  QString DataSource(const QString& database) const;
  // The data source of `database` for the superuser, password included.
  QString AdminDataSource(const QString& database) const;

 private:
  QString socketDir_;
  QString adminPassword_;
};
