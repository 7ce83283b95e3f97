#pragma once

#include <QString>

// A PostgreSQL 15 server of the test run's own: a cluster in a temporary folder, listening
// only on a Unix socket in that folder, run by an unprivileged account when the tests run
// as root. Its superuser logs in with a password made for the run; the database
// "normfond_template" holds the card index, from which every test copies a database of
// its own; the clerk account "tester" / "secret" may work with it.
class PgTestServer {
 public:
  // Starts a new server and writes where it runs to `stateFile` (stopping first a server an
  // earlier run left behind there). Throws Exception with the tool's output when it fails.
  static void Start(const QString& stateFile);
  // Stops the server that `stateFile` names, removes its folder and the file; nothing
  // when there is none.
  static void Stop(const QString& stateFile);
  // The running server that `stateFile` names; throws Exception when there is none.
  static PgTestServer Attach(const QString& stateFile);

  // The folder of the server's socket.
  const QString& SocketDir() const { return socketDir_; }
  // The data source (libpq connection string) of `database`, with no account.
  QString DataSource(const QString& database) const;
  // The data source of `database` for the superuser, password included.
  QString AdminDataSource(const QString& database) const;

  static const char* const kTemplate;
  static const char* const kClerk;
  static const char* const kClerkPassword;

 private:
  QString socketDir_;
  QString adminPassword_;
};

// The server of this test process: the one the ctest fixture started (its state file is
// NORMFOND_TEST_PG_STATE, given by the build), or else one started for this process alone
// and stopped at its end.
const PgTestServer& TestServer();

// Registers the gtest environment that finds or starts TestServer() before the first test.
void UseTestServer();

// Serves `--start-server FILE` and `--stop-server FILE` (the ctest fixture's setup and
// cleanup); returns the exit code, or -1 when the arguments ask for neither.
int ServeFixtureCommand(int argc, char** argv);
