#pragma once

#include <QtGlobal>

// The memory of this process as Linux reports it in /proc/self.
namespace processmemory {

// Resident set size now, in bytes (VmRSS); -1 when it cannot be read.
qint64 Resident();
// The highest resident set size since start or the last ResetPeak, in bytes (VmHWM); -1
// when it cannot be read.
qint64 Peak();
// Starts a new peak at the current resident size; false when the kernel refuses.
bool ResetPeak();

}  // namespace processmemory
