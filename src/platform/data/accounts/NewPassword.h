#pragma once

#include <QString>

// The fewest characters a new password may have: an account's password is the only key to
// the card index, and a short one is guessed from the workgroup file's hash in hours.
inline constexpr int kShortestPassword = 8;

// Why `password` cannot be an account's new password (worded in the program's language);
// empty when it can.
QString NewPasswordProblem(const QString& password);

// Throws EDatabaseError with NewPasswordProblem when there is one.
void CheckNewPassword(const QString& password);
