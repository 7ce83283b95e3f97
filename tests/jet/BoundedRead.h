#pragma once

#include <QString>

// How reading a Jet file whole ended in a child process held to a time and a memory limit.
struct TBoundedRead {
  enum class TEnd { Read, Refused, OtherError, Stopped };
  TEnd end = TEnd::Stopped;
  QString message;  // the refusal's or error's message; for Stopped, what stopped it
};

// Opens `path` and reads every table's columns and rows in a child process that may take
// `seconds` of time and `memory` bytes of address space beyond what it starts with.
TBoundedRead ReadJetWithinBounds(const QString& path, int seconds, long long memory);
