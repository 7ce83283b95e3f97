#pragma once

#include <functional>
#include <utility>

// Puts a process-wide hook back as it was when the guard ends: what every setter of a hook
// returns, so that a caller leaving early (a test's failed ASSERT, an exception) still
// leaves the hook as it found it. Guards of one hook end in the reverse order of their
// making. Movable, not copyable.
class [[nodiscard]] THookGuard {
 public:
  // Runs `restore` when the guard ends.
  explicit THookGuard(std::function<void()> restore) : restore_(std::move(restore)) {}
  THookGuard(THookGuard&& other) noexcept : restore_(std::exchange(other.restore_, {})) {}
  THookGuard& operator=(THookGuard&&) = delete;
  THookGuard(const THookGuard&) = delete;
  THookGuard& operator=(const THookGuard&) = delete;
  // Restores the hook.
  ~THookGuard() {
    if (restore_) restore_();
  }

 private:
  std::function<void()> restore_;
};

// Sets `slot` to `value` and returns the guard that sets it back to what it held; `after`
// runs after each of the two changes (to forget what the old hook's answers were).
template <class T, class After = void (*)()>
[[nodiscard]] THookGuard ReplaceHook(T& slot, T value, After after = [] {}) {
  T previous = std::exchange(slot, std::move(value));
  after();
  return THookGuard([&slot, previous = std::move(previous), after]() mutable {
    slot = std::move(previous);
    after();
  });
}
