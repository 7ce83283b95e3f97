// The tests that need a PostgreSQL server: the server comes from the ctest fixture, or is
// started for this process. The fixture's setup and cleanup run this binary too.
#include "PgTestServer.h"
#include "RecordingInteraction.h"

int main(int argc, char** argv) {
  const int served = ServeFixtureCommand(argc, argv);
  if (served >= 0) return served;
  UseTestServer();
  return RunUiTests(argc, argv);
}
