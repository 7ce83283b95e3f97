#pragma once

#include <QString>
#include <vector>

// How long the program takes from its start to the card index window painted with the
// first card of the demonstration card index, each start a whole new process
// (normfond-startup) timed from before it is started to the line it writes at the paint.
struct StartupTimes {
  std::vector<double> totalMs;          // per start, in the order run
  double shownMs = 0, builtMs = 0, paintedMs = 0;  // medians of the process's own clock from main:
                                                    // main window shown, card window built, painted
  QString error;                        // why no start could be timed; empty when they were

  // Starts the program `runs` times (none when not above 0) in the demonstration card index
  // kept under `root` (made there on first use, its account's password hashed as the
  // program's accounts are).
  static StartupTimes Measure(const QString& root, int runs);
};
