#pragma once

#include "ConnectionString.h"
#include "Store.h"

#include <memory>

// The provider name that connection strings give for the PostgreSQL store.
QString PostgresProviderName();

// Opens a connection to the PostgreSQL database that `settings` name: "Data Source" is a
// libpq connection string or URI, "User ID" the server's role. The server checks the
// account: with the settings' own password (ELoginRefused when it is refused), or else with
// the run's account, the login box asking again while the server refuses it (LogOn).
// Throws EDatabaseError naming the server when it cannot be reached.
std::unique_ptr<TStoreConnection> OpenPostgresStore(const TConnectionString& settings);
