#pragma once

// What a frame offers the card index window over its commands that open the reference
// lists: the window disables them while it is open and enables them again as it closes.
// A frame without such commands simply is no TReferenceCommands.
class TReferenceCommands {
 public:
  // Enables or disables every command of the frame that opens a reference list.
  virtual void SetReferenceCommandsEnabled(bool enabled) = 0;

 protected:
  ~TReferenceCommands() = default;
};
