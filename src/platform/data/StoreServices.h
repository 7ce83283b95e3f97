#pragma once

#include "Credentials.h"
#include "HookGuard.h"
#include "NetworkShare.h"
#include "Sqlite.h"
#include "StoreNotice.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVector>

#include <optional>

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
