#include "Wording.h"

#include <atomic>

namespace {
// Read by data sets opening in parallel; set once, before any window opens.
std::atomic<TLanguage> chosen{TLanguage::English};
}  // namespace

void SetLanguage(TLanguage language) { chosen = language; }

TLanguage Language() { return chosen; }

QString Worded(const char* english, const char* russian) {
  return QString::fromUtf8(chosen == TLanguage::Russian ? russian : english);
}
