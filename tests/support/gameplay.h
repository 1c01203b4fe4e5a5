#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/asset.h"
#include "core/rect.h"
#include "game/activity/activitytype.h"
#include "game/dangerzone/match3types.h"
#include "platform/platform.h"
#include "support/faketime.h"
#include "support/filesandbox.h"

class RActivity;
class RActivityBar;
class RComplex;
class RDangerZone;
class RGesture;
class RLevel;
class RState;
class RTimed;
class RTolvash;
class TModalWindow;
class TNullDisplayHost;
class TWindow;
class TWindowScriptBase;
class TWindowManager;

// A level screen for game-play tests, headless unless the test has opened a display first: the platform
// on a hand-driven timer (which also drives the screen's clock), files in a sandbox, an asset manager,
// and a modal screen of 800 x 600 on the stack. Game code runs on it as in the game: pictures that are
// not in the sandbox load as empty textures, sounds stay silent, and without a display frames are
// skipped quietly.
class GamePlay {
 public:
  static constexpr uint32_t kTick = 16;  // ms between idle ticks, as the game's windows animate

  GamePlay();
  ~GamePlay();
  GamePlay(const GamePlay&) = delete;
  GamePlay& operator=(const GamePlay&) = delete;

  TModalWindow* Screen() const { return mScreen; }
  TPlatform& Platform() { return mPlatform; }
  TWindowManager* Manager() const;
  FileSandbox& Files() { return mFiles; }
  // A file under the sandbox's assets, found by its resource name at once.
  void WriteAsset(const std::string& name, const std::string& bytes);
  // Copies a file of tests/fixtures/ to the resource name.
  void CopyFixture(const std::string& fixture, const std::string& name);
  // Copies a file of the game's data as the build staged it for the archive; false when it was not built.
  bool Stage(const std::string& archive, const std::string& name);
  // The pictures, animated icons and face of the level screen's activities and the English labels, as
  // built; false when one was not built.
  bool StageCookingScreen();
  // A recipe file as built, with every animation (and its sheet) and sound its rules name; false when
  // one of them was not built.
  bool StageRecipe(const std::string& recipe);
  // The platform's random numbers start again from the seed.
  void SeedRandom(uint32_t seed);
  // Copies a file of the game's data, as the build staged it for the archive ("data", "graphics", ...),
  // into the sandbox's assets; false when the build did not make it.
  bool Stage(const char* archive, const std::string& name);
  // Attaches the window script with the standard widgets and the game's window types, once; the game's
  // settings enable its string table when they are made after it.
  void AttachScript();
  // Builds a screen file of the game inside parent, after the shared look "scripts/looks.lua", on the
  // window script (attached if it is not yet); false when a file could not be run.
  bool BuildScreen(const char* file, TWindow* parent);

  // The timer runs on by ms, with an idle tick every 16 ms and at the end: the platform's tasks, then
  // the screen's tasks, messages and a frame, as the game's main loop runs them.
  void Run(uint32_t ms);
  // One tick after ms without any: a long frame.
  void Jump(uint32_t ms);
  // Ticks until done() holds, at most limit ms; whether it holds.
  bool RunUntil(const std::function<bool()>& done, uint32_t limit);
  // Called after every tick, whoever runs the timer (a test watching the screen while a bot plays).
  void WatchTicks(std::function<void()> watch) { mWatch = std::move(watch); }
  // Holds the screen's clock, as a modal window over it does; the platform timer runs on.
  void HoldClock(bool hold);

  // The messages without a target posted since the start, as "type name", oldest first.
  const std::vector<std::string>& Posted() const { return mPosted; }

  // Mouse events at a screen point, through the window manager.
  void Press(const TPoint& point);
  void Release(const TPoint& point);
  void Move(const TPoint& point);

 private:
  void Send(int type, const TPoint& point);

  class Recorder;

  FakeTime mTime;
  std::unique_ptr<TNullDisplayHost> mNullDisplay;
  FileSandbox mFiles;
  TAssetManager mAssets;
  TPlatform mPlatform;
  TModalWindow* mScreen;
  std::function<void()> mWatch;
  std::vector<std::string> mPosted;
  std::unique_ptr<Recorder> mRecorder;
};

// A level window on the screen with three activity bars, cooking the recipes of a level made from
// recipe files: each course's recipes go to the bars in order. The level is the game's current one.
class CookingSandbox {
 public:
  struct Course {
    std::string bars[3];  // recipe files; "" leaves the bar without a recipe
  };

  CookingSandbox(GamePlay& play, const Course& appetizers, const Course& entrees = {},
                 const Course& desserts = {});
  ~CookingSandbox();

  RTolvash* Level() const { return mLevel; }
  RActivityBar* Bar(unsigned i) const;
  // The activity placed on the bar with that id, or null.
  RActivity* Placed(unsigned bar, unsigned id) const;

 private:
  RTolvash* mLevel;
};

// The level screen as the game builds it: the window script with the standard widgets and the game's
// window types, the game's settings, and the staged screen files, level files, recipes and string table
// copied into the sandbox, where a test may replace any of them before Open. Open runs
// "scripts/tolvash.lua" on the game-play screen, and the level window makes the level of the current
// player's progress from its file.
class LevelScreen {
 public:
  explicit LevelScreen(GamePlay& play);
  // The level window goes first, then the settings.
  ~LevelScreen();

  // The recipe files chosen for a level's slots, by course (appetizers, entrees, desserts); "" leaves
  // a slot free.
  using Menu = std::array<std::array<std::string, 3>, 3>;

  // The staged pictures and faces too, for a screen that is drawn.
  void StagePictures();
  // The staged sounds too, for a screen whose buttons and effects load theirs as in the game (a sound
  // missing from the sandbox is logged each time).
  void StageSounds();
  // Before Open: the player has beaten the levels before number, and the level of that number is made
  // with its courses filled by the newest dishes of its kitchen that have a recipe and that the recipe
  // book lists by then (its dish lists); false when a course stays short of its dishes.
  bool MakeLevel(unsigned number);
  // The same with the menu a player chose; false when a course is short of the dishes the level needs.
  bool MakeLevel(unsigned number, const Menu& menu);
  // The level window, or null (and a failure saying why) when the screen file made none or left it
  // without one of its bars.
  RTolvash* Open();
  RTolvash* Level() const { return mLevel; }
  // Lua text on the window script.
  void Lua(const std::string& code);

 private:
  // The level of that number as the current one, for a player who has beaten the levels before it.
  RLevel& NewLevel(unsigned number);
  // Turns the level's chosen dishes into recipes; whether every course has the dishes it needs.
  static bool CookMenu(RLevel& level);

  GamePlay& mPlay;
  TWindowScriptBase* mScript;  // the platform's task list owns it
  RTolvash* mLevel = nullptr;
};

// How a person plays the level screen, as the play-through models players: how far off their timings
// are, the pace of their hand, and which bar they turn to next. The default is a perfect, instant hand.
struct PlayerProfile {
  enum EBarOrder {
    eFirstBar,      // the first bar with something to do
    eMostWorkLeft,  // the bar with the most activities left, so the dishes finish together
  };
  const char* name = "perfect";
  unsigned timingErrorMs = 0;  // every timing off by up to this either way
  int lateMs = 0;              // and later by this (earlier when negative)
  unsigned clickGapMs = 0;     // from one click to the next
  unsigned reachMs = 0;        // from one activity to the next
  // Pixels a second of a drag and degrees a second of a circle, drawn for each gesture between the two
  // bounds; 0 makes every gesture at the bot's pace (SetPace).
  unsigned dragSpeed[2] = {0, 0};
  unsigned circleSpeed[2] = {0, 0};
  EBarOrder barOrder = eFirstBar;
};

// The play-through's people: a quick hand (150 ms between clicks, drags of 400 to 600 pixels a second,
// circles of 360 to 450 degrees a second, a third of a second to reach the next activity) whose timings
// are off by up to timingErrorMs either way, working the bars in that order.
PlayerProfile QuickPlayer(const char* name, unsigned timingErrorMs,
                          PlayerProfile::EBarOrder order = PlayerProfile::eMostWorkLeft);
// The fair player, who wins every level of the story: timings within 150 ms, the bar with the most left
// first, so that the dishes are ready together.
PlayerProfile FairPlayer();

// Plays activities as a player would, with synthetic mouse events through the window manager: it
// presses at the activity's centre, drags along the activity's axis and circles around its centre,
// letting the screen's clock run between steps as the activity needs and as the player's hand takes.
class ActivityBot {
 public:
  explicit ActivityBot(GamePlay& play) : mPlay(play) {}

  // A hand's pace when the player sets none: a tick of the screen after every so many moves of a drag or
  // circle; 0 (the start) makes every gesture within one tick.
  void SetPace(unsigned movesPerTick) { mMovesPerTick = movesPerTick; }
  // Plays as that player from now on, its timings and speeds drawn from the seed.
  void SetPlayer(const PlayerProfile& player, uint32_t seed);

  // The activity's centre on the screen.
  static TPoint Centre(const RActivity* activity);

  // Press and release, times over, a click gap after each.
  void Click(RActivity* activity, unsigned times);
  // Presses until the timer (of a timed or complex activity) runs, as a player presses again when
  // nothing starts; whether it runs.
  bool Start(RTimed* activity);
  // The first press starts the timer; the second stops it once it has run stopAt ms.
  void StopAt(RTimed* activity, unsigned stopAt);
  // A press, moves of a few pixels along the kind's axis until the drag is that long, a release.
  void Drag(RActivity* activity, RActivityType::EActivity kind, int pixels);
  // Presses circling the activity's centre the kind's way, each for at most maxDegrees, until the
  // activity reports done() or presses run out.
  void Circle(RActivity* activity, RActivityType::EActivity kind, int maxDegrees,
              const std::function<bool()>& done, int presses = 8);
  // Starts the complex activity, then does each step so that it is scored at the middle of its window
  // (off by the player's timing error), its gesture whole.
  void CookComplex(RComplex* activity);
  // Does the activity as well as the player can: every click, the timer stopped at its target, the
  // whole gesture, every step of a complex activity in time. A final dish needs nothing.
  void Cook(RActivity* activity);
  // Presses OK on every tutorial window of the level that offers it, as a player who has read it;
  // whether one was pressed.
  bool CloseTutorials(const RTolvash* level);
  // The activity the player turns to next: by the player's bar order, the first one placed that the bar
  // lets it work once the bar has slid in; null when there is none.
  RActivity* NextActivity(const RTolvash* level) const;
  // Works the level's activities one at a time in the player's order, each as cook does it (Cook when
  // empty), reaching for each first, and reads each tutorial to its OK, until the level asks for its end
  // or limit ms have passed; whether it asked.
  bool PlayLevel(RTolvash* level, uint32_t limit, const std::function<void(RActivity*)>& cook = {});

 private:
  // One move, and the time the hand takes for it.
  void MoveAt(const TPoint& point);
  // The hand takes ms: the screen runs on in whole ticks as the time adds up.
  void Spend(double ms);
  // How far off its moment the next timing is, in ms.
  int Off();
  // Draws the speeds of the next gestures.
  void DrawSpeeds();
  // The ms a move takes at speed units a second, stride units a move: by the bot's pace without a speed.
  double MoveTime(unsigned speed, double stride) const;
  // The ms the player's hand needs for the whole gesture of a step at the speeds drawn.
  double GestureTime(RActivityType::EActivity kind, unsigned needed) const;

  GamePlay& mPlay;
  PlayerProfile mPlayer;
  unsigned mMovesPerTick = 0;
  double mDragMoveMs = 0, mCircleMoveMs = 0;  // a move of a drag and of a circle at the speeds drawn
  double mMoveMs = 0;                         // a move of the gesture under way
  double mOwed = 0;                           // ms the hand has taken that the screen has not run yet
  std::mt19937 mRandom;
};

// A danger zone as the game plays it: its screen and level files as the build made them, a player who
// has beaten levelsBeat levels and seen the tutorial, the power-up and achievement managers, and the
// screen "scripts/dangerzone.lua" built on the game-play screen, which plays the danger zone that follows
// the levels beaten.
class DangerZoneScreen {
 public:
  DangerZoneScreen(GamePlay& play, int levelsBeat);
  // The managers go, then the settings.
  ~DangerZoneScreen();
  DangerZoneScreen(const DangerZoneScreen&) = delete;
  DangerZoneScreen& operator=(const DangerZoneScreen&) = delete;

  // The game window, or null when the screen file made none or it has no board.
  RDangerZone* Zone() const { return mZone; }
  RState* State() const { return mState; }

 private:
  RState* mState = nullptr;
  RDangerZone* mZone = nullptr;
};

// Plays a danger zone as a player would, with clicks through the window manager: each time the board
// rests it thinks for a while, then swaps the first move it finds, or, playing fairly, a move it likes.
class DangerZoneBot {
 public:
  DangerZoneBot(GamePlay& play, RDangerZone* zone) : mPlay(play), mZone(zone) {}

  // A fair player, not a perfect one: bestPercent of the time the move it likes best (pests out of the
  // danger slots first, then pests, then the longest runs), any move otherwise, drawn from the seed.
  void PlayFairly(unsigned bestPercent, uint32_t seed);
  // Clicks the move's first cell, then its second.
  void Swap(const RMatch3Move& move);
  // Plays until the game is over (ended, at rest and decided) or limit ms have passed, thinking thinkMs
  // before each move; whether the game is over.
  bool Play(uint32_t thinkMs, uint32_t limit);
  int GetMoves() const { return mMoves; }

 private:
  // The next move: the first found, or a fair player's choice.
  RMatch3Move ChooseMove();

  GamePlay& mPlay;
  RDangerZone* mZone;
  int mMoves = 0;
  unsigned mBestPercent = 0;  // 0: the first move found
  std::mt19937 mRandom;
};
