/*
 * Forwards the default alert to one replaceable process-wide handler, and does nothing while none
 * is set.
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

void SetBeepHandler(std::function<void()> handler) { BeepHandler() = std::move(handler); }
