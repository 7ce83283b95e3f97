#pragma once

#include <QString>

class TPgDatabase;

// The clerks' role of the card index in the database `database`: its members, and only
// they, may connect to that database and read and write its card index. Its name is the
// prefix normfond_clerk_ and the database's name; a database name too long for that is
// cut and marked with a digest of the whole name (under the prefix normfond_clerk~, which
// no plain name can have), so two databases never share a role and the name stays within
// the server's 63 bytes. Always quote it: it keeps the database name's case and characters.
QString PostgresClerkRole(const QString& database);

// The one group role older versions made for the clerks of every card index on a server;
// `normfond-admin upgrade` moves a card index off it.
QString SharedClerkRole();

// Whether the server has a role named `role`.
bool PostgresRoleExists(TPgDatabase& db, const QString& role);

// The longest name, in bytes of UTF-8, that the server keeps whole.
constexpr int kPostgresNameBytes = 63;

// Whether the database `db` is connected to holds the table `table` (its name as spelled there).
bool HasPostgresTable(TPgDatabase& db, const QString& table);

// Adds the table of changes with its indexes when the database has none, in the caller's
// transaction when there is one; true when it was added. Throws EDatabaseError.
bool AddPostgresHistoryTable(TPgDatabase& db);

// Creates the card index in the database `db` is connected to: the six tables, the table of changes, their keys
// assigned by the server, the status words, the indexes the master links read by, and the
// clerks' role with its rights (GrantClerkRights). One transaction: throws EDatabaseError,
// leaving the database as it was, when a table or the clerks' role of that name exists
// already or the account may not create them.
void CreatePostgresCardIndex(TPgDatabase& db);

// Makes the clerks' role of the database `db` is connected to when the server has none,
// gives it CONNECT on that database (taken from PUBLIC, so no other role of the server may
// connect unless granted), the use of the schema, and the rights on the six tables: to read
// and write the card index, only to read the program's own tables; on the table of changes,
// when there is one, to add and read entries only. Runs in the caller's
// transaction when there is one; throws EDatabaseError.
void GrantClerkRights(TPgDatabase& db);
