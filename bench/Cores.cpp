/*
 * Counts the cores in the process's affinity mask, or the online ones if that call fails.
 */
#include "Cores.h"

#include <sched.h>
#include <unistd.h>

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : MachineCores();
}

int MachineCores() { return int(sysconf(_SC_NPROCESSORS_ONLN)); }
