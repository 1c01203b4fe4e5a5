#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/dangerzone/dangerzoneboard.h"
#include "game/dangerzone/dangerzonesettings.h"
#include "game/dangerzone/dangerzoneview.h"
#include "game/dangerzone/dzresult.h"
#include "game/dangerzone/match3.h"

class KBar;
class KSweepDial;
class RActiveTextLayer;
class RScorer;
class RTimer;
class TImage;
class TSprite;
namespace KParticle {
class KAnimManager;
}
TWindow* RDangerZoneDynamicCreate();

// The danger zone's screen: a timed match-three game against a health inspector (RDangerZoneBoard's
// rules) on the level file of the game after the player's levels beaten. Scripts create it as
// "RDangerZone" beside the windows it finds by name under its parent: "dangerzone_scorer" and
// "dangerzone_timer" (required), "dangerzone_timer_sweep", "dangerzone_scorer_bar", "dangerzone_goal",
// "dangerzone_spritelayer" (the life marks), the inspector's "dangerzone_inspector_frame" and
// "dangerzone_inspector", and under its grandparent "dangerzone_location" (the kitchen's background) and
// "dangerzone_activetext" (the floating points). Runs bubble, and a hint arrow points at a move. Lua
// globals: "IsCheater", and "DoSkip", which adds the goal and ends the game.
//
// A level file that cannot be played is a data error: the board stays empty and the game never ends
// as a win.
class RDangerZone : public RMatch3, public RDangerZoneView {
  HM_CREATABLE_WINDOW(RDangerZone, RMatch3)

 public:
  enum EInspectorState { kHappy = 0, kSad = 1 };

  RDangerZone();
  // An ended game whose result is not yet recorded (left before its board came to rest) is recorded on
  // what has scored.
  ~RDangerZone() override;

  void PostChildrenInit(TWindowStyle& style) override;
  bool OnTaskAnimate() override;
  // The hint arrow and the bubbles over the pieces.
  void PostDraw() override;

  RDangerZoneBoard* GetGame() const { return static_cast<RDangerZoneBoard*>(GetBoard()); }
  const RDangerZoneSettings& GetSettings() const { return mSettings; }
  bool IsPlayable() const { return mPlayable; }
  // The scorer shows the goal (or more): the game is about to end.
  bool IsGoalShown() const;
  // The game takes no more moves.
  bool HasEnded() const { return GetGame() && GetGame()->HasEnded(); }
  void RecalculateNextHint() { mNextHint = mTickTime + kHintDelay; }
  void ChangeState(EInspectorState state);
  int GetInspectorSide() const { return mInspectorSide; }
  bool IsInspectorSad() const { return mInspectorSad; }
  const std::shared_ptr<TSprite>& GetLifeMark(int mark) const { return mLifeX[size_t(mark)]; }
  const std::shared_ptr<TSprite>& GetHintArrow() const { return mHintArrow; }
  float GetHintAngle() const { return mHintAngle; }
  const std::shared_ptr<KParticle::KAnimManager>& GetParticles() const { return mParticles; }

  // The game's requests.
  void AddScore(int points, int multiplier, int type) override;
  void OnMatchScored(const RMatch3Match& match, int points) override;
  void OnInvalidMove() override;
  void OnHint(const RMatch3Move& move) override;
  void OnLifeLost(int mark) override;
  void QueueLua(const char* code) override;
  // Records the result in the player's saved values at once.
  void OnResultDecided() override;

  // The game's result, saved from the moment it is decided, before anything a close of the game can cut
  // short runs; the result screen shows it.
  struct RResult {
    bool recorded = false;
    // The score, goal and lives it was decided on.
    RDZResult verdict{0, 0, RDangerZoneBoard::kLives};
    // The achievement the win earned, which the result screen announces; -1 for none.
    int toAnnounce = -1;
  };
  RResult mResult;

 protected:
  std::unique_ptr<RMatch3Board> CreateBoard() override;
  RMatch3Piece* CreateNewPiece() override;

 private:
  static constexpr uint32_t kHintDelay = 5000;
  static constexpr uint32_t kSadTime = 3000;
  static constexpr uint32_t kBubblesLifetime = 2200;

  void FindWindows();
  void InitializeInspector();
  void AddDangerSlotWindows(TWindowStyle& style);
  void StartTimer();
  void AddBubbles(const char* script, const TPoint& centre);
  // The Lua globals (dangerzonelua.cpp).
  void BindDangerZoneGlobals();
  // The game runs in cheat mode (the configuration's cheat code), as for the level's skip.
  bool IsCheater() const;
  void DoSkip();

  RDangerZoneSettings mSettings;
  bool mPlayable = false;
  bool mSeenTutorial = false;
  RScorer* mScorer = nullptr;
  RTimer* mTimer = nullptr;
  KSweepDial* mTimerSweep = nullptr;
  KBar* mScoreBar = nullptr;
  RActiveTextLayer* mTextLayer = nullptr;
  TImage* mInspectorFrame = nullptr;
  TImage* mInspector = nullptr;
  int mTotalTime = 0;
  uint32_t mNextHint = 0;
  int mInspectorSide = 0;
  bool mInspectorSad = false;
  uint32_t mSadStart = 0;
  std::array<std::shared_ptr<TSprite>, RDangerZoneBoard::kLives> mLifeX;
  std::shared_ptr<TSprite> mHintArrow;
  float mHintAngle = 0;
  std::shared_ptr<KParticle::KAnimManager> mParticles;
};
