#pragma once

#include "HookGuard.h"

#include <QString>

#include <functional>

// True for the file system types (statfs f_type) of network shares: NFS, SMB and CIFS
// (SMB2/3 included). SQLite's write-ahead log needs memory shared between the processes
// that use a database, which such a share does not give them across machines.
bool IsNetworkFileSystemType(long type);

// True when the file `path` (or the folder it would be made in) lies on a network share;
// false when that cannot be told.
bool OnNetworkShare(const QString& path);

// Tells whether the file `path` lies on a network share.
using TNetworkShareProbe = std::function<bool(const QString& path)>;

// Replaces how OnNetworkShare tells, in the store services used now (tests stand in for a
// share they cannot mount), until the guard ends; an empty function asks statfs.
[[nodiscard]] THookGuard SetNetworkShareProbe(TNetworkShareProbe probe);
