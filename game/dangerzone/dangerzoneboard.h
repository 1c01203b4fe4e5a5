#pragma once

#include <vector>

#include "game/dangerzone/match3board.h"

class RDangerZoneView;
class RMatch3View;

// The rules of the danger zone on a match-three board: kinds 5 and up are problem pieces; some cells are
// danger slots. Each time the board comes to rest, every problem piece standing in a danger slot costs
// a life and is changed into a harmless kind. Runs score 100 a piece, 200 when the run holds a problem
// piece. The game ends once: at a rest without lives, by a skip, or when the screen finds the goal
// reached or the time out. From then on it takes no move; what is in flight lands and scores, and the
// result is decided once the board is at rest (a win as soon as the total reaches the goal, since nothing
// takes points away).
class RDangerZoneBoard : public RMatch3Board {
 public:
  static constexpr int kLives = 3;
  static constexpr const char* kShuffleScreen = "DoModal( 'scripts/dangerzoneshuffle.lua' );";
  static constexpr const char* kTutorialScreen = "DoModal( 'scripts/dangerzonetutorial.lua' )";
  static constexpr const char* kEndScreen = "DoModal( 'scripts/dangerzoneendlevel.lua' );";

  // Where the inspector stands beside the board: on a side (0 left, 1 right, 2 below) at the first of
  // that edge's danger slots (its row, or its column below; 8 when the edge has none).
  struct InspectorPlace {
    int side = 0;
    unsigned first = 8;
  };

  // The pieces go to view, the rest of the game to game.
  RDangerZoneBoard(RMatch3View* view, RDangerZoneView* game, RandomSource random,
                   std::vector<RMatch3Slot> dangerSlots, int goal);

  static bool IsProblemKind(int kind) { return kind > 4; }
  // The side of the default 8-by-8 board whose edge holds the most danger slots (ties as the game
  // always placed them: the right over the bottom, the left over both).
  static InspectorPlace PlaceInspector(const std::vector<RMatch3Slot>& dangerSlots);
  // The hint arrow's turn from the move's first cell toward its second, in radians.
  static float HintAngle(const RMatch3Move& move);

  void InitializeGrid() override;
  // Nothing once the game has ended: a script's shuffle would bring runs that score after the end.
  void Shuffle() override;
  // Shuffles until a move is available and no problem piece stands in a danger slot; nothing once the
  // game has ended.
  void ShuffleToSolveable() override;
  // Gives every problem piece in a danger slot a harmless kind that forms no run, in place.
  virtual void CleanDangerZone();

  bool IsMatchProblemPieces(const RMatch3Match& match) const;
  bool IsDangerzoneClean() const { return NumOffendingPieces() == 0; }
  int NumOffendingPieces() const;
  bool IsDangerSlot(const RMatch3Slot& s) const;
  void HandleOffendingPieces();

  // Adds the goal to the score and ends the game; nothing once the game has ended.
  void DoSkip();
  // Ends the game; once the board is at rest, decides the result and queues the result screen, once
  // whatever asks again.
  void RequestEnd();

  const std::vector<RMatch3Slot>& GetDangerSlots() const { return mDangerSlots; }
  int GetLives() const { return mLives; }
  int GetTotal() const { return mTotal; }
  int GetGoal() const { return mGoal; }
  // The game takes no more moves.
  bool HasEnded() const { return mEnded; }
  // The game has ended at rest: its result is decided and its screen asked for.
  bool IsOver() const { return mOver; }
  // The total reached a goal above 0: the game is won, however it goes on.
  bool IsWon() const;
  void SetSeenTutorial(bool seen) { mSeenTutorial = seen; }

 protected:
  void OnNoMovesFound() override;
  void OnInvalidMove() override;
  void OnMatch(const RMatch3Match& match) override;
  void OnHintRetrieved(const RMatch3Move& move) override;
  void OnAtRest() override;

 private:
  bool HoldsProblemPiece(const RMatch3Slot& s) const;
  // Tells the view once that the result is certain.
  void Decide();
  // Decides the result of a game that has ended, once its board is at rest.
  void FinishAtRest();

  RDangerZoneView* mView;
  std::vector<RMatch3Slot> mDangerSlots;
  int mGoal;
  int mTotal = 0;
  int mLives = kLives;
  bool mSeenTutorial = false;
  bool mEnded = false;
  bool mOver = false;
  bool mDecided = false;
};
