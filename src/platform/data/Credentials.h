#pragma once

#include <QString>
#include <functional>
#include <optional>

// An account name and its password, kept in memory for the run only.
struct TCredentials {
  QString userName;
  QString password;
};

// Asked when a connection first needs an account; given the name to propose. Returns
// nothing when the user cancels.
using TCredentialsProvider = std::function<std::optional<TCredentials>(const QString& proposedName)>;

// Installs the provider (the login box in the program; tests give a fixed answer) and
// forgets any credentials already obtained.
void SetCredentialsProvider(TCredentialsProvider provider);
// The provider installed now (empty when none).
TCredentialsProvider CredentialsProvider();

// The run's credentials: asks the provider once, on first need, and keeps its answer for
// the run (a cancel included). Returns nothing when there is no provider or it cancelled.
std::optional<TCredentials> RunCredentials(const QString& proposedName);

// Checks `name` and `password` against the workgroup file at `workgroupPath`; a check that
// passed once is remembered for the run, so later connections do not pay for the slow hash.
// Throws EDatabaseError when the file is missing or unreadable, or the account is refused.
void CheckAccount(const QString& workgroupPath, const QString& name, const QString& password);
