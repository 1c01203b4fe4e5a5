#pragma once

#include <cstdint>
#include <memory>

#include "game/dangerzone/dangerzoneboard.h"
#include "game/dangerzone/dangerzonesettings.h"
#include "game/dangerzone/dangerzoneview.h"
#include "game/dangerzone/match3.h"

class KBar;
class RScorer;
class RTimer;
class TImage;
TWindow* RDangerZoneDynamicCreate();

// The danger zone's screen: a timed match-three game against a health inspector (RDangerZoneBoard's
// rules) on the level file of the game after the player's levels beaten. Scripts create it as
// "RDangerZone" beside the windows it finds by name under its parent: "dangerzone_scorer" and
// "dangerzone_timer" (required), "dangerzone_scorer_bar", "dangerzone_goal", the inspector's
// "dangerzone_inspector_frame" and "dangerzone_inspector", and "dangerzone_location" under its
// grandparent. Lua globals: "IsCheater", and "DoSkip", which adds the goal and ends the game.
//
// A level file that cannot be played is a data error: the board stays empty and the game never ends
// as a win.
class RDangerZone : public RMatch3, public RDangerZoneView {
  HM_CREATABLE_WINDOW(RDangerZone, RMatch3)

 public:
  enum EInspectorState { kHappy = 0, kSad = 1 };

  RDangerZone();
  ~RDangerZone() override;

  void PostChildrenInit(TWindowStyle& style) override;
  bool OnTaskAnimate() override;

  RDangerZoneBoard* GetGame() const { return static_cast<RDangerZoneBoard*>(GetBoard()); }
  const RDangerZoneSettings& GetSettings() const { return mSettings; }
  bool IsPlayable() const { return mPlayable; }
  // The scorer shows the goal (or more): the game is about to end.
  bool IsGoalShown() const;
  void RecalculateNextHint() { mNextHint = mTickTime + kHintDelay; }
  void ChangeState(EInspectorState state);
  int GetInspectorSide() const { return mInspectorSide; }
  bool IsInspectorSad() const { return mInspectorSad; }

  // The game's requests.
  void AddScore(int points, int multiplier, int type) override;
  void OnMatchScored(const RMatch3Match& match, int points) override;
  void OnInvalidMove() override;
  void OnHint(const RMatch3Move& move) override;
  void OnLifeLost(int mark) override;
  void QueueLua(const char* code) override;

 protected:
  std::unique_ptr<RMatch3Board> CreateBoard() override;
  RMatch3Piece* CreateNewPiece() override;

 private:
  static constexpr uint32_t kHintDelay = 5000;
  static constexpr uint32_t kSadTime = 3000;

  void FindWindows();
  void InitializeInspector();
  void AddDangerSlotWindows(TWindowStyle& style);
  void StartTimer();
  // The Lua globals (dangerzonelua.cpp).
  void BindDangerZoneGlobals();
  bool IsCheater() const;
  void DoSkip();

  RDangerZoneSettings mSettings;
  bool mPlayable = false;
  bool mSeenTutorial = false;
  RScorer* mScorer = nullptr;
  RTimer* mTimer = nullptr;
  KBar* mScoreBar = nullptr;
  TImage* mInspectorFrame = nullptr;
  TImage* mInspector = nullptr;
  int mTotalTime = 0;
  uint32_t mNextHint = 0;
  int mInspectorSide = 0;
  bool mInspectorSad = false;
  uint32_t mSadStart = 0;
};
