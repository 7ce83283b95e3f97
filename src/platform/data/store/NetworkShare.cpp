#include "NetworkShare.h"

#include "StoreServices.h"

#include <QFile>
#include <QFileInfo>

#include <sys/vfs.h>

namespace {
// The kernel's magic numbers of the network file systems (linux/magic.h, fs/smb).
constexpr long kNfs = 0x6969;
constexpr long kSmb = 0x517B;
constexpr long kCifs = 0xFF534D42;
constexpr long kSmb2 = 0xFE534D42;

bool StatfsSaysShare(const QString& path) {
  const QFileInfo info(path);
  const QString existing = info.exists() ? info.absoluteFilePath() : info.absolutePath();
  struct statfs fs {};
  if (statfs(QFile::encodeName(existing).constData(), &fs) != 0) return false;
  return IsNetworkFileSystemType(static_cast<long>(fs.f_type));
}
}  // namespace

bool IsNetworkFileSystemType(long type) {
  // f_type is a signed word: the CIFS and SMB2 magics come back negative on some systems.
  const long magic = static_cast<long>(static_cast<unsigned int>(type));
  return magic == kNfs || magic == kSmb || magic == kCifs || magic == kSmb2;
}

bool OnNetworkShare(const QString& path) {
  const TNetworkShareProbe& probe = StoreServices().networkShare;
  return probe ? probe(path) : StatfsSaysShare(path);
}

THookGuard SetNetworkShareProbe(TNetworkShareProbe probe) {
  return ReplaceHook(StoreServices().networkShare, std::move(probe));
}
