/*
 * Takes the capabilities in kOverrides away from the calling thread for a while, or for good from
 * a child about to start a program. The constructor saves the effective sets and clears bits in
 * them; the permitted sets stay as they are, so the kernel lets the destructor raise the same bits
 * again.
 */
#include "FileOverride.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
constexpr int kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

bool Capabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capset, &header, data) == 0;
}
}  // namespace

TWithoutFileOverride::TWithoutFileOverride() {
  __user_cap_data_struct data[2]{};
  if (!Capabilities(data)) return;
  effective_[0] = data[0].effective;
  effective_[1] = data[1].effective;
  // All three numbers are below 32, so their bits lie in data[0].
  for (const int cap : kOverrides) data[0].effective &= ~(1u << cap);
  changed_ = data[0].effective != effective_[0] && SetCapabilities(data);
}

TWithoutFileOverride::~TWithoutFileOverride() {
  if (!changed_) return;
  __user_cap_data_struct data[2]{};
  if (!Capabilities(data)) return;
  data[0].effective = effective_[0];
  data[1].effective = effective_[1];
  SetCapabilities(data);
}

void DropFileOverrideInChild() {
  for (const int cap : kOverrides) ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
}
