/*
 * Keeps one process-wide handler that DefaultBeep runs; while it is empty, the call does nothing.
 */
#include "Beep.h"

namespace {
std::function<void()>& BeepHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void DefaultBeep() {
  if (BeepHandler()) BeepHandler()();
}

THookGuard SetBeepHandler(std::function<void()> handler) { return ReplaceHook(BeepHandler(), std::move(handler)); }
