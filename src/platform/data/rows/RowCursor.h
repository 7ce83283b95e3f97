#pragma once

// The current row of a data set among the rows it shows, and the flags of a move that
// reached or went past an end. Every move gives the number of rows shown; the position
// stays within them (-1 with none) and both flags are set with no row.
class TRowCursor {
 public:
  // Stands on row `pos`, brought within the rows: Bof on the first row, Eof never.
  void StandOn(int pos, int count);
  // Moves by `distance` rows, stopping at the ends: Bof when the move went before the
  // first row, Eof when it went past the last.
  void Step(int distance, int count);
  // Stands on the last row as a move past it does: Eof, and Bof only with no row.
  void StandOnLast(int count);
  // A new row is being inserted at the position: neither flag.
  void OnNewRow() { bof_ = eof_ = false; }
  // No row: closed.
  void Clear() { Set(-1, true, true); }

  // The current position, from 0; -1 with no row.
  int Position() const { return pos_; }
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }

 private:
  void Set(int pos, bool bof, bool eof);

  int pos_ = -1;
  bool bof_ = true, eof_ = true;
};
