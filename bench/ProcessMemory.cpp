#include "ProcessMemory.h"

#include <QByteArray>
#include <QFile>

namespace processmemory {
namespace {
// The value of "key:  1234 kB" in /proc/self/status, in bytes.
qint64 StatusBytes(const QByteArray& key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith(key + ':')) continue;
    const QList<QByteArray> words = line.mid(key.size() + 1).simplified().split(' ');
    bool ok = false;
    const qint64 kib = words.value(0).toLongLong(&ok);
    return ok ? kib * 1024 : -1;
  }
  return -1;
}
}  // namespace

qint64 Resident() { return StatusBytes("VmRSS"); }

qint64 Peak() { return StatusBytes("VmHWM"); }

bool ResetPeak() {
  // Writing 5 to clear_refs resets the peak resident size (Linux 4.0 and later).
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

}  // namespace processmemory
