#pragma once

#include "AdminArguments.h"
#include "ImportCommand.h"
#include "PgDatabase.h"

// Where a command takes a working folder it also takes "postgres:CONNINFO": the PostgreSQL
// database that the libpq connection string or URI CONNINFO names. The administrator logs
// in as libpq does (the connection string, PGUSER, PGPASSWORD, ~/.pgpass); the card index's
// accounts are the server's roles that belong to its own clerks' role (PostgresClerkRole).

// True when `target` names a PostgreSQL database.
bool NamesServer(const QString& target);
// How messages name `target` (a folder as given; a database by its name and server, never
// with the connection string's password).
QString TargetName(const QString& target);
// The administrator's login to the database `target` names.
TPgLogin ServerLogin(const QString& target);

// Refuses `command` (backup, restore) for a card index on a server, saying what serves instead.
[[noreturn]] void RefuseOnServer(const QString& command);

// init: the six tables, the status words and the clerks' rights in the database; with
// --user, also that clerk's account.
int InitOnServer(const AdminArguments& a, const TPrintLine& print);
// user list: the account names of this card index's clerks. The user commands refuse a
// card index with no clerks' role of its own, and names longer than the server keeps.
int ListClerksOnServer(const AdminArguments& a, const TPrintLine& print);
// user add: a new clerk's account, refused when a role of that name exists.
int AddClerkOnServer(const AdminArguments& a, const TPrintLine& print);
// user passwd: a clerk's new password (never another role's).
int SetClerkPasswordOnServer(const AdminArguments& a, const TPrintLine& print);
// user remove: takes a clerk out of this card index, and drops the account unless it
// belongs to another role too (another card index's clerks); never touches another role.
int RemoveClerkOnServer(const AdminArguments& a, const TPrintLine& print);
// upgrade: adds the table of changes a card index made by an older version lacks, gives a
// card index made with the one clerks' role of the whole server a role of its own, makes
// its clerks the accounts of the shared role that could connect to it, and takes the shared
// role's rights on it. Run again, it changes nothing more.
int UpgradeOnServer(const AdminArguments& a, const TPrintLine& print);
// check: the tables and declared fields, and the clerks' rights; OK or each problem.
int CheckOnServer(const AdminArguments& a, const TPrintLine& print);
// import OLD.mdb: a new card index made as init makes it, holding the old card index.
int ImportOnServer(const AdminArguments& a, const TPrintLine& print);
// demo: the demonstration card index, into a database that holds no card yet.
int DemoOnServer(const AdminArguments& a, const TPrintLine& print);
