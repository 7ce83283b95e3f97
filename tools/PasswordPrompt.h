#pragma once

#include <QString>

// Reads a new password for `account`: one line of standard input when `fromStdin`, else
// asked twice on the terminal without echo. Throws Exception when there is no terminal,
// the two answers differ, or the password is empty. Copies it makes are wiped.
QString ReadNewPassword(const QString& account, bool fromStdin);
