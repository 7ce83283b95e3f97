#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "Exceptions.h"
#include "HookGuard.h"
#include "Wording.h"

// An account name and its password, kept in memory for the run only.
struct TCredentials {
  QString userName;
  QString password;
};

// What the login box is asked with: the account name to propose, and whether the answer
// given before was not accepted (the box then says so).
struct TLoginRequest {
  QString proposedName;
  bool refused = false;
};

// Asked when a connection needs an account the run has not yet accepted. Returns nothing
// when the user cancels.
using TCredentialsProvider = std::function<std::optional<TCredentials>(const TLoginRequest& request)>;

// The user cancelled the login box, so the data set that asked stays closed. A window
// whose opening meets it opens none of its other data sets and is not opened at all.
class ELoginCancelled : public EDatabaseError {
 public:
  ELoginCancelled() : EDatabaseError(Worded("Login cancelled: the card index was not opened.",
                                              "Вход отменён: картотека не открыта.")) {}
};

// The store refused the account: not a valid name or password.
class ELoginRefused : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

// A login that had to ask the user on a thread where it may not (see TLoginWithoutAsking):
// the caller logs in again where it may ask.
class ELoginMustAsk : public EDatabaseError {
 public:
  ELoginMustAsk() : EDatabaseError(QStringLiteral("The login must be asked on the program's own thread")) {}
};

// While alive, the logins of this thread never ask: LogOn tries the account accepted before
// and throws ELoginMustAsk where it would ask the provider (no account accepted yet, or the
// store refused it). So a connection may be opened on a reading thread, the login box staying
// on the program's own.
class TLoginWithoutAsking {
 public:
  TLoginWithoutAsking();
  ~TLoginWithoutAsking();
  TLoginWithoutAsking(const TLoginWithoutAsking&) = delete;
  TLoginWithoutAsking& operator=(const TLoginWithoutAsking&) = delete;

 private:
  bool outer_;
};

// Installs the provider in the store services used now (the login box in the program; tests
// give a fixed answer) until the guard ends; the account accepted and the checks passed so
// far are forgotten then and now.
[[nodiscard]] THookGuard SetCredentialsProvider(TCredentialsProvider provider);

// The run's account for the workgroup file at `workgroupPath`: the one accepted before in
// this run, or else the provider's answer, asked again (with `refused` set and the name
// last typed proposed) as long as the file does not accept it. The accepted answer is kept
// for the run; a cancel is not. Throws ELoginCancelled on a cancel, and EDatabaseError
// when no provider is installed or the file is missing or unreadable.
TCredentials LogOn(const QString& workgroupPath, const QString& proposedName);

// The run's account for a store that checks accounts itself (a database server): `logIn`
// is tried with the account accepted before in this run, or else with the provider's
// answers, asked again as LogOn above does as long as `logIn` throws ELoginRefused. Throws
// as that LogOn does, and whatever else `logIn` throws.
TCredentials LogOn(const QString& proposedName, const std::function<void(const TCredentials&)>& logIn);

// Checks `name` and `password` against the workgroup file at `workgroupPath`; a check that
// passed once is remembered for the run, so later connections do not pay for the slow hash.
// Throws EDatabaseError when the file is missing or unreadable, or the account is refused.
void CheckAccount(const QString& workgroupPath, const QString& name, const QString& password);
