#pragma once

#include <QString>

class TPgDatabase;

// The group role of the clerks: its members may read and write the card index.
QString PostgresClerkRole();

// Creates the card index in the database `db` is connected to: the six tables, their keys
// assigned by the server, the status words, the indexes the master links read by, and the
// clerks' rights (making their group role when the server has none yet). One transaction:
// throws EDatabaseError, leaving the database as it was, when a table of that name exists
// already or the account may not create it.
void CreatePostgresCardIndex(TPgDatabase& db);
