#pragma once

#include "PgServer.h"

// The test run's server (PgServer) also holds the database "normfond_template" with the
// card index, from which every test copies a database of its own, and the clerk account
// "tester" / "secret" that may work with it: a copy keeps the template's rights on the
// tables, and lets every role connect as a new database does.
namespace PgTestServer {
extern const char* const kTemplate;
extern const char* const kClerk;
extern const char* const kClerkPassword;
}  // namespace PgTestServer

// The server of this test process: the one the ctest fixture started (its state file is
// NORMFOND_TEST_PG_STATE, given by the build), or else one started for this process alone
// and stopped at its end.
const PgServer& TestServer();

// Registers the gtest environment that finds or starts TestServer() before the first test.
void UseTestServer();

// Serves `--start-server FILE` and `--stop-server FILE` (the ctest fixture's setup and
// cleanup); returns the exit code, or -1 when the arguments ask for neither.
int ServeFixtureCommand(int argc, char** argv);
