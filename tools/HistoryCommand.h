#pragma once

#include "AdminArguments.h"
#include "ImportCommand.h"

// history [DIR] [--card DESIGNATION] [--since DATE] [--format text|csv]: the card index's
// table of changes, newest first, one line per changed column: the time in local time, the
// account, the workstation, the table, the row's key, the column, its value before and after,
// as stored. A folder's card index is read as the account `user` once its password is accepted; a server's as the administrator logs in.
// --card keeps the entries of the cards that bore DESIGNATION (their amendments and copies
// too, and a card deleted since); --since those of that day and after. Throws Exception
// when the card index cannot be opened, holds no table of changes, or the password is refused.
int History(const AdminArguments& a, const QString& user, const TPrintLine& print);
