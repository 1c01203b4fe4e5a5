#pragma once

#include <vector>

// The values a match-three board works with.

// A cell of the board: column x (0 at the left) and row y (0 at the top).
struct RMatch3Slot {
  unsigned x = 0;
  unsigned y = 0;

  bool operator==(const RMatch3Slot& other) const { return x == other.x && y == other.y; }
  bool operator!=(const RMatch3Slot& other) const { return !(*this == other); }
};

// A swap that forms a run: first the cell that was examined, second its neighbour. An empty move
// (none found) is not valid.
struct RMatch3Move {
  RMatch3Slot first;
  RMatch3Slot second;
  bool valid = false;
};

// A run of three or more equal kinds, its cells in scan order.
struct RMatch3Match {
  enum EMatchType { kHorizontal = 0, kVertical = 1 };

  std::vector<RMatch3Slot> slots;
};

// One piece on the board: its kind and the cell it belongs to (a falling piece already belongs to the
// cell it falls into). The view shows it; the board owns it.
struct RMatch3Token {
  int mKind = -1;
  RMatch3Slot mSlot;
  bool mSelected = false;
};
