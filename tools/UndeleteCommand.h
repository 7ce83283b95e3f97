#pragma once

#include "AdminArguments.h"
#include "ImportCommand.h"

// undelete [DIR] --card KEY: brings back the deleted card whose key is KEY with its
// amendments and issued copies as they were when it was deleted, with their keys, and records
// the restore (UndeleteCard); a folder's card index is written as the account `user` once its
// password is accepted, a server's as the administrator logs in. Throws Exception when KEY is
// missing or no number, when no deleted card has it, when a key is taken meanwhile (nothing
// is then restored), or when the card index cannot be opened.
int Undelete(const AdminArguments& a, const QString& user, const TPrintLine& print);
