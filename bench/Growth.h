#pragma once

#include "Generator.h"

#include <QString>
#include <cstdio>
#include <vector>

// What the card index's main operations cost at one size, each timed the same way at every
// size so that the sizes compare: the least of repeated runs (a move: the mean of a walk).
struct GrowthPoint {
  CardIndexSize size;
  double openMs = 0;           // the six data sets opened as the window opens them
  double rawReadMs = 0;        // the same rows read into Qt values, one table after another
  double nameKeystrokeMs = 0;  // one filter keystroke on the designations
  double titleKeystrokeMs = 0; // one on the titles
  // The same two with the processor's caches emptied before each: what the work itself
  // costs, with no size of card index helped by text the caches still hold.
  double nameKeystrokeEmptiedMs = 0;
  double titleKeystrokeEmptiedMs = 0;
  double sortMs = 0;           // the list's order reversed and back, one of the two
  // One thread's search of the titles for the keystroke's longer text, as the filter
  // searches them, cold: the pass over the text that a keystroke shares among the cores.
  double titleOnePassMs = 0;
  double moveUs = 0;           // one step down the list, the details following

  // Measures at `size` in its working folder under `root` (made there on first use).
  static GrowthPoint Measure(const QString& root, const CardIndexSize& size);
};

// Prints the figures of every point and, from one size to the next, how many times they
// grew, against the goals: opening and a keystroke no faster than the rows, a move not at all.
void PrintGrowth(const std::vector<GrowthPoint>& points, std::FILE* out);
// Prints the goals of the largest card index measured (a million cards with --growth=1m)
// against its figures: the keystrokes, the sort toggle and the opening beside the raw read.
void PrintLargestGoals(const std::vector<GrowthPoint>& points, std::FILE* out);
