/*
 * Stops a move at the ends; Step takes its flags from the target before clamping, so 3 on from
 * position 8 of 10 stands on 9 with Eof.
 */
#include "RowCursor.h"

#include <algorithm>

void TRowCursor::Set(int pos, bool bof, bool eof) {
  pos_ = pos;
  bof_ = bof;
  eof_ = eof;
}

void TRowCursor::StandOn(int pos, int count) {
  if (count == 0) return Clear();
  const int at = std::clamp(pos, 0, count - 1);
  Set(at, at == 0, false);
}

void TRowCursor::Step(int distance, int count) {
  if (count == 0) return Clear();
  const int target = pos_ + distance;
  Set(std::clamp(target, 0, count - 1), target < 0, target > count - 1);
}

void TRowCursor::StandOnLast(int count) { Set(count - 1, count == 0, true); }
