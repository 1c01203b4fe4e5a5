#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/dangerzone/dangerzoneview.h"
#include "game/dangerzone/match3view.h"

class RMatch3Board;

// Shows a match-three board nowhere: it remembers where each piece is headed and how far above its cell
// it started, reports movements to the board as a bouncing piece would, and ends them all at once on
// Arrive. What the danger zone asks of its screen goes into a log of lines:
// "score P x M type T", "run P (x,y)...", "invalid", "hint (x,y)-(x,y)", "life M", "lua CODE"; the
// result's decision is counted apart.
class FakeMatch3View : public RMatch3View, public RDangerZoneView {
 public:
  struct Motion {
    RMatch3Slot target;
    int startRow = 0;  // the row it started from; above the board when negative
    bool targeted = false;
    bool moving = false;
  };

  // Starts over with another board.
  void SetBoard(RMatch3Board* board) {
    mBoard = board;
    mMotions.clear();
    log.clear();
  }

  // Ends every movement; the last one is a rest, which may start a cascade.
  void Arrive();
  // Arrives until the board rests without moving pieces; false when it still moves after many rounds.
  bool Settle();
  int CountMoving() const;
  // The motion of the piece now at (x, y).
  const Motion& MotionAt(unsigned x, unsigned y) const;

  std::vector<std::string> log;

  void OnPieceAdded(RMatch3Token& piece) override;
  void OnPieceChanged(RMatch3Token&) override {}
  void OnPieceRemoved(RMatch3Token& piece) override { mMotions.erase(&piece); }
  void RefreshPosition(RMatch3Token& piece, int dropRows, bool animate) override;

  void AddScore(int points, int multiplier, int type) override;
  void OnMatchScored(const RMatch3Match& match, int points) override;
  void OnInvalidMove() override { log.push_back("invalid"); }
  void OnHint(const RMatch3Move& move) override;
  void OnLifeLost(int mark) override { log.push_back("life " + std::to_string(mark)); }
  void QueueLua(const char* code) override { log.push_back(std::string("lua ") + code); }
  void OnResultDecided() override { ++decided; }

  // How often the result was decided.
  int decided = 0;

 private:
  RMatch3Board* mBoard = nullptr;
  std::map<const RMatch3Token*, Motion> mMotions;
};

// "(x,y)"
std::string SlotText(const RMatch3Slot& s);
