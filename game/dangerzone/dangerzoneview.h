#pragma once

#include "game/dangerzone/match3types.h"

// What the danger zone asks of its screen beyond the board's pieces (RMatch3View): the score, the effects
// of a run, of a lost life, of an invalid move and of a hint, and the next screens as Lua code for the
// screen script.
class RDangerZoneView {
 public:
  virtual ~RDangerZoneView() = default;

  // An entry for the scorer: points times multiplier, of a type (-1 for a skip).
  virtual void AddScore(int points, int multiplier, int type) = 0;
  // A run scored points for each of its pieces; its pieces still stand.
  virtual void OnMatchScored(const RMatch3Match& match, int points) = 0;
  virtual void OnInvalidMove() = 0;
  virtual void OnHint(const RMatch3Move& move) = 0;
  // A problem piece rested in a danger slot and cost a life; mark is the life mark to fill (0 to 2), or
  // -1 once all three are filled.
  virtual void OnLifeLost(int mark) = 0;
  virtual void QueueLua(const char* code) = 0;
  // The game's result is certain, once: a win as the total reaches the goal (or a skip adds it), else a
  // loss as the game ends.
  virtual void OnResultDecided() = 0;
};
