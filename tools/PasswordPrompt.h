#pragma once

#include <QString>

// Reads a new password for `account`: one line of standard input when `fromStdin`, else
// asked twice on the terminal without echo. Throws Exception when there is no terminal,
// the two answers differ, or the password is empty or shorter than a new password may be
// (every new password, of a folder's account or a server's role). Copies it makes are wiped.
QString ReadNewPassword(const QString& account, bool fromStdin);

// Reads the password of `account` to open the card index with: one line of standard input
// when `fromStdin`, else asked once on the terminal without echo. Throws Exception when
// there is no terminal. Copies it makes are wiped.
QString ReadPassword(const QString& account, bool fromStdin);
