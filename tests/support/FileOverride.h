#pragma once

// Tests of read-only files and folders must see the permissions a user sees, also when
// the tests run as root, whose capabilities pass over file permissions.

// While it lives, the calling thread is held to file permissions like any user: the
// capabilities that override them (DAC override, DAC read-search, file owner) are set
// aside, and given back when it ends. Where the process has none of them it does nothing.
class TWithoutFileOverride {
 public:
  TWithoutFileOverride();
  ~TWithoutFileOverride();
  TWithoutFileOverride(const TWithoutFileOverride&) = delete;
  TWithoutFileOverride& operator=(const TWithoutFileOverride&) = delete;

 private:
  unsigned effective_[2] = {0, 0};
  bool changed_ = false;
};

// For QProcess::setChildProcessModifier: the program the child then starts is held to file
// permissions too (the capabilities leave its bounding set). Async-signal-safe.
void DropFileOverrideInChild();
