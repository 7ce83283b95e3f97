#pragma once

#include "Credentials.h"
#include "HookGuard.h"
#include "NetworkShare.h"
#include "StoreNotice.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// Told `true` when a statement starts waiting for another program's write to end and
// `false` when that wait is over (the lock taken or the wait given up). Runs on the thread
// of the waiting statement, inside the store's call; it must not throw.
using TBusyWaitHandler = std::function<void(bool waiting)>;

// One account check that passed: the password kept only as a hash keyed for the run.
struct TPassedCheck {
  QString workgroupPath;
  QString name;
  QByteArray passwordTag;
};

// What the stores ask of the program around them, and what they remember for its run: the
// login box, the busy pointer, where notices go, how a network share is told; the account
// accepted, the checks passed and the notices told. The application owns one for its
// lifetime; without one the stores use a silent one of their own (no login box, nobody
// told, statfs asked). Used on the thread of each store call.
struct TStoreServices {
  TCredentialsProvider credentials{};
  TBusyWaitHandler busyWait{};
  TStoreNoticeHandler notice{};
  TNetworkShareProbe networkShare{};

  std::optional<TCredentials> accepted{};
  QVector<TPassedCheck> passedChecks{};
  QSet<QString> noticesTold{};
};

// The services the stores use now.
TStoreServices& StoreServices();

// Makes `services` (owned by the caller, alive while the guard is) the ones the stores use,
// until the guard ends.
[[nodiscard]] THookGuard InstallStoreServices(TStoreServices& services);

// Installs, in the store services used now, the handler every connection tells about its
// waits (the program shows a busy pointer) until the guard ends; an empty one tells nobody.
[[nodiscard]] THookGuard SetBusyWaitHandler(TBusyWaitHandler handler);

// Tells the busy-wait handler of the services used now that a wait began or ended; never throws.
void TellBusyWait(bool waiting) noexcept;
