#pragma once

#include <QString>

#include <functional>

// True for the file system types (statfs f_type) of network shares: NFS, SMB and CIFS
// (SMB2/3 included). SQLite's write-ahead log needs memory shared between the processes
// that use a database, which such a share does not give them across machines.
bool IsNetworkFileSystemType(long type);

// True when the file `path` (or the folder it would be made in) lies on a network share;
// false when that cannot be told.
bool OnNetworkShare(const QString& path);

// Replaces how OnNetworkShare tells (tests stand in for a share they cannot mount); an empty
// function restores statfs.
void SetNetworkShareProbe(std::function<bool(const QString& path)> probe);
