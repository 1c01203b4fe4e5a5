#pragma once

class RState;
class TPrefs;

// What the result screen of a finished danger zone decides and records in the player's saved values. A
// game is won when its score total reaches a goal above 0 (a skip adds the goal, so it wins; a game
// without a goal never does). Every game counts as played and marks the tutorial as seen; a win counts
// toward the achievement of the kitchen it was played in.
class RDZResult {
 public:
  // A kitchen's saved count of wins and the achievement it earns once the count exceeds the threshold.
  struct KitchenWins {
    const char* key;
    int achievement;
    int threshold;
  };
  // Kitchens 0 (italian), 1 (asian) and 2 (french); null for any other.
  static const KitchenWins* WinsIn(int kitchen);

  RDZResult(int total, int goal, int lives) : mTotal(total), mGoal(goal), mLives(lives) {}

  bool IsWin() const { return mGoal > 0 && mTotal >= mGoal; }
  const char* Sound() const;
  // What the power-up area says after a loss: out of lives, or out of time.
  const char* LossLabel() const { return mLives < 1 ? "dangerzone_loss_02" : "dangerzone_loss_01"; }

  // Marks the tutorial as seen and counts the game, each saved at once; a block the state lacks is
  // made (with a message). False, with a message, without a state.
  static bool RecordGame(RState* state, TPrefs* prefs);
  // Counts a win in the kitchen and saves it: the achievement to award when the count exceeds the
  // kitchen's threshold, else -1 (also for an unknown kitchen or a missing count, with a message).
  static int CountWin(RState& state, int kitchen);

 private:
  int mTotal;
  int mGoal;
  int mLives;
};
