#pragma once

#include "AdminArguments.h"
#include "Store.h"

#include <memory>

// Opens the card index of `a` as the account `user`: a folder's once the password of `user`
// is accepted, its writes recorded under `user`; a server's as the administrator logs in with
// libpq (`user` unused). Throws Exception when the card index is not there or the password
// is refused.
std::unique_ptr<TStoreConnection> OpenAsAccount(const AdminArguments& a, const QString& user);
