/*
 * Plays the game's screens without a person: assets are staged into a sandbox, a level or danger
 * zone is built from them, and bots work it with mouse events. Pointer actions end in
 * GamePlay::Send and time passes through Run and Jump, which move a hand-driven clock, run the
 * idle tasks and send an idle event. The bots read the game's state to decide where and when to
 * press. Assets must be staged before the scripts that use them run, and the level being played
 * sits in the global RTolvash::gLevel.
 */
#include "support/gameplay.h"

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

#include "core/event.h"
#include "game/achievement/achievementmanager.h"
#include "game/activity/activity.h"
#include "game/activity/complex.h"
#include "game/activity/gesture.h"
#include "game/activity/recipe.h"
#include "game/activity/simpleaction.h"
#include "game/activity/timed.h"
#include "game/dangerzone/dangerzone.h"
#include "game/kitchen/dish.h"
#include "game/kitchen/recipetab.h"
#include "game/level/activitybar.h"
#include "game/level/activitytutorial.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "game/powerup/powerupmanager.h"
#include "game/shell/gamewindowtypes.h"
#include "game/shell/settings.h"
#include "platform/sdl/platformdata.h"
#include "prefs/prefs.h"
#include "render/displayhost.h"
#include "script/luatable.h"
#include "support/prefssandbox.h"
#include "support/stagedasset.h"
#include "task/tasklist.h"
#include "toolkit/state/state.h"
#include "toolkit/widget/disablebutton.h"
#include "toolkit/widget/scorer.h"
#include "toolkit/window/window.h"
#include "widget/standardwidgets.h"
#include "window/message.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"
#include "window/windowstyle.h"
#include "xml/stringtable.h"

// Writes down the messages without a target and lets them go on.
class GamePlay::Recorder : public TMessageListener {
 public:
  // The list belongs to the caller and must outlive the recorder.
  explicit Recorder(std::vector<std::string>* posted) : mPosted(posted) {}
  bool OnMessage(TMessage* message) override {
    // A message of type 3 named "ok" is written down as "3 ok".
    mPosted->push_back(std::to_string(message->GetType()) + " " + message->GetName().c_str());
    return false;
  }

 private:
  std::vector<std::string>* mPosted;
};

GamePlay::GamePlay()
    : mNullDisplay(TDisplayHost::GetInstance() ? nullptr : std::make_unique<TNullDisplayHost>()),
      mScreen(new TModalWindow),
      mRecorder(std::make_unique<Recorder>(&mPosted)) {
  // A host is installed only where none was, so a test with a real display keeps it; the same
  // pointer later tells the destructor whether there is one to take away.
  if (mNullDisplay) TDisplayHost::SetInstance(mNullDisplay.get());
  Manager()->AdoptMessageListener(mRecorder.get());
  mScreen->SetName("level");
  mScreen->SetWindowSize(800, 600);
  Manager()->PushModal(mScreen);
}

GamePlay::~GamePlay() {
  // Taken off the manager while the recorder still exists, so the manager is not left with a
  // dangling listener.
  Manager()->OrphanMessageListener(mRecorder.get());
  if (mNullDisplay) TDisplayHost::SetInstance(nullptr);
}

TWindowManager* GamePlay::Manager() const {
  return mPlatform.GetWindowManager();
}

// Rescans after the write, so the file layer knows the new file by the time this returns.
void GamePlay::WriteAsset(const std::string& name, const std::string& bytes) {
  mFiles.Write("assets/" + name, bytes);
  mFiles.Rescan();
}

// Read in binary so no byte is changed. A fixture that cannot be opened becomes an empty asset.
void GamePlay::CopyFixture(const std::string& fixture, const std::string& name) {
  std::ifstream file(std::string(HM_TEST_FIXTURES) + "/" + fixture, std::ios::binary);
  WriteAsset(name, std::string(std::istreambuf_iterator<char>(file), {}));
}

// No bytes means the asset is not there: nothing is written and the answer is false.
bool GamePlay::Stage(const std::string& archive, const std::string& name) {
  const std::string bytes = StagedAsset(archive, name);
  if (!bytes.empty()) WriteAsset(name, bytes);
  return !bytes.empty();
}

bool GamePlay::StageCookingScreen() {
  bool staged = Stage("fonts", "fonts/body_sans.mvec") && Stage("data", "strings/en/strings.xml");
  // The folder's first letter picks the archive, as "audio/" is the only path here that begins
  // with an a. Stage stands before the && so that one missing file does not keep the later ones
  // from being staged.
  for (const char* name :
       {"gfx/icon_click.png", "gfx/icon_timed.png", "gfx/icon_updown.png", "gfx/icon_leftright.png",
        "gfx/icon_circle.png", "gfx/overlay_doublearrow.png", "gfx/overlay_circlearrow.png",
        "gfx/cursorgauge_tofull.png", "gfx/cursorgauge_timed.png", "gfx/cursorgauge_cursor.png",
        "gfx/cursorgauge_hotspot2.png", "gfx/scorestar.png", "gfx/scorestar_large.png", "gfx/frame.png",
        "gfx/icon_anim_click.png", "gfx/icon_anim_updown.png", "gfx/icon_anim_leftright.png",
        "gfx/icon_anim_circle.png", "audio/sfx/star_pop.ogg"})
    staged = Stage(name[0] == 'a' ? "audio" : "graphics", name) && staged;
  for (const char* name : {"gfx/icon_anim_click.xml", "gfx/icon_anim_updown.xml",
                           "gfx/icon_anim_leftright.xml", "gfx/icon_anim_circle.xml"})
    staged = Stage("data", name) && staged;
  return staged;
}

namespace {
// Every match of the pattern's first group in the text.
std::vector<std::string> Matches(const std::string& text, const char* pattern) {
  std::vector<std::string> found;
  const std::regex expression(pattern);
  for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it)
    found.push_back((*it)[1]);
  return found;
}
}  // namespace

// Follows the recipe's references: each animation it names brings its description, each
// description its sheets, and then come the recipe's sounds. A missing piece makes the result
// false, but the rest is still staged.
bool GamePlay::StageRecipe(const std::string& recipe) {
  const std::string text = StagedAsset("data", recipe);
  if (text.empty()) return false;
  WriteAsset(recipe, text);
  bool staged = true;
  for (const std::string& animation : Matches(text, "<file>([^<]+)</file>")) {
    const std::string description = StagedAsset("data", animation + ".xml");
    // "anims/pan/stir" gives "anims/pan/". Without a slash rfind returns npos, which plus one
    // wraps to 0, and the folder is empty.
    const std::string folder = animation.substr(0, animation.rfind('/') + 1);
    staged = !description.empty() && staged;
    WriteAsset(animation + ".xml", description);
    for (const std::string& sheet : Matches(description, "<img name=\"([^\"]+)\""))
      staged = Stage("graphics", folder + sheet + ".png") && staged;
  }
  for (const std::string& sound : Matches(text, "<sound file=\"([^\"]+)\""))
    staged = Stage("audio", sound) && staged;
  return staged;
}

void GamePlay::SeedRandom(uint32_t seed) {
  mPlatform.GetPlatformData()->GetRandom().Seed(seed);
}

bool GamePlay::Stage(const char* archive, const std::string& name) {
  const std::string bytes = StagedAsset(archive, name);
  if (bytes.empty()) return false;
  WriteAsset(name, bytes);
  return true;
}

// Does nothing when the manager already has a script, so screens can call it freely.
void GamePlay::AttachScript() {
  if (Manager()->GetScript()) return;
  Manager()->AttachWindowScript(new TWindowScript(nullptr, std::make_unique<TStandardWidgets>()));
  RegisterGameWindowTypes(Manager());
}

bool GamePlay::BuildScreen(const char* file, TWindow* parent) {
  AttachScript();
  // Stops at the first script that fails, so the screen's file is not run without the looks.
  return Manager()->RunScript(parent, "scripts/looks.lua") && Manager()->RunScript(parent, file);
}

void GamePlay::Send(int type, const TPoint& point) {
  TEvent event;
  event.type = type;
  event.x = point.x;
  event.y = point.y;
  Manager()->HandleEvent(&event);
}

// Cuts the time into ticks, the last one shorter: with a tick of 10, 25 ms run as 10, 10 and 5.
void GamePlay::Run(uint32_t ms) {
  while (ms > 0) {
    const uint32_t step = ms < kTick ? ms : kTick;
    ms -= step;
    Jump(step);
  }
}

// Lets the whole time pass in a single step. The clock moves first, so the tasks and the idle
// event both see the new time, and the watcher comes last to see what they did.
void GamePlay::Jump(uint32_t ms) {
  mTime.Advance(ms);
  mPlatform.GetTaskList()->DoAll(TTask::kIdleContext);
  Send(TEvent::kEventIdle, TPoint());
  if (mWatch) mWatch();
}

// The condition is asked before any time passes, so one that already holds costs nothing. Only the
// ticks run here count towards the limit; time the condition itself spends does not.
bool GamePlay::RunUntil(const std::function<bool()>& done, uint32_t limit) {
  for (uint32_t ran = 0; !done(); ran += kTick) {
    if (ran >= limit) return false;
    Run(kTick);
  }
  return true;
}

// Stops the clock of the test's modal window alone; the platform's timer still moves with Run.
void GamePlay::HoldClock(bool hold) {
  if (hold)
    mScreen->GetClock()->Pause();
  else
    mScreen->GetClock()->Start();
}

void GamePlay::Press(const TPoint& point) {
  Send(TEvent::kEventMouseDown, point);
}
void GamePlay::Release(const TPoint& point) {
  Send(TEvent::kEventMouseUp, point);
}
void GamePlay::Move(const TPoint& point) {
  Send(TEvent::kEventMouseMove, point);
}

namespace {
constexpr int kBarHeight = 200;
constexpr int kBarWidth = 696;

void LoadCourse(RRecipe** recipes, const CookingSandbox::Course& course) {
  for (unsigned bar = 0; bar < RLevel::kBars; ++bar) {
    // An empty name keeps the dish the level came with.
    if (course.bars[bar].empty()) continue;
    delete recipes[bar];  // the level's own preset dish
    recipes[bar] = new RRecipe(course.bars[bar].c_str());
  }
}
}  // namespace

CookingSandbox::CookingSandbox(GamePlay& play, const Course& appetizers, const Course& entrees,
                               const Course& desserts) {
  auto* level = new RLevel(1);
  LoadCourse(level->mAppetizers, appetizers);
  LoadCourse(level->mEntrees, entrees);
  LoadCourse(level->mDesserts, desserts);
  // The new level is complete before it goes into the global, and the one there before is deleted
  // first, as overwriting the pointer would lose it.
  RTolvash::DeleteLevel();
  RTolvash::gLevel = level;

  // The windows the level's screen file describes, then the level window's start.
  mLevel = new RTolvash;
  mLevel->SetName("tolvash");
  mLevel->SetWindowSize(800, 600);
  play.Screen()->AdoptChild(mLevel, true);
  auto* scorer = new RScorer;
  scorer->SetName("tolvash_scorer");
  mLevel->AdoptChild(scorer, true);
  for (unsigned i = 0; i < RTolvash::kBars; ++i) {
    auto* bar = new RActivityBar;
    bar->SetName(str::getFormatted("tolvash_bar_%u", i));
    bar->SetWindowSize(kBarWidth, kBarHeight);
    // The bars are stacked without gaps: tops at 0, 200, 400 and so on.
    bar->SetWindowPos(0, int(i) * kBarHeight);
    mLevel->AdoptChild(bar, true);
  }
  // A bare Lua state, there only to hold an empty table, so that the window starts with a style
  // that sets nothing.
  lua_State* L = luaL_newstate();
  lua_newtable(L);
  {
    // The inner scope ends the table and the style before the state they refer to is closed.
    TLuaTable empty(L);
    TWindowStyle style(&empty);
    mLevel->PostChildrenInit(style);
  }
  lua_close(L);
}

CookingSandbox::~CookingSandbox() {
  // Orphaned first, so the parent does not keep a pointer to a deleted child.
  mLevel->GetParent()->OrphanChild(mLevel);
  delete mLevel;
}

RActivityBar* CookingSandbox::Bar(unsigned i) const {
  return mLevel->mBars[i];
}

// Empty slots are null and are passed over; null comes back when no activity in the bar has the
// id.
RActivity* CookingSandbox::Placed(unsigned bar, unsigned id) const {
  for (RActivity* activity : Bar(bar)->mSlots) {
    if (activity && activity->mId == id) return activity;
  }
  return nullptr;
}

namespace {
// Copies the staged files under the folder of the archive into the sandbox's assets.
void StageFolder(GamePlay& play, const std::string& archive, const std::string& folder) {
  const std::filesystem::path root = std::filesystem::path(HM_BUILD_DIR) / "stage" / archive;
  std::error_code error;
  // With the error code, a folder that does not exist gives the end iterator at once: nothing is
  // copied and nothing is thrown.
  for (auto it = std::filesystem::recursive_directory_iterator(root / folder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file()) continue;
    // Taken relative to the archive and not to the folder, so "levels/dangerzone" stays part of
    // the asset's name.
    const std::string name = std::filesystem::relative(it->path(), root).generic_string();
    play.WriteAsset(name, StagedAsset(archive, name));
  }
}
}  // namespace

LevelScreen::LevelScreen(GamePlay& play)
    : mPlay(play), mScript(new TWindowScript(nullptr, std::make_unique<TStandardWidgets>())) {
  mPlay.Manager()->AttachWindowScript(mScript);
  RegisterGameWindowTypes(mPlay.Manager());
  for (const char* folder : {"scripts", "levels", "recipes", "particles", "strings", "xml", "characters"})
    StageFolder(mPlay, "data", folder);
  mPlay.WriteAsset("strings.xml", StagedAsset("data", "strings/en/strings.xml"));
  mPlay.Platform().GetStringTable()->LoadStringTable("strings.xml");
  TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
  TSettings::CreateSettings();
  Lua("ReadFile('scripts/looks.lua')");
}

LevelScreen::~LevelScreen() {
  // The window goes before the level and the settings it works with. It is null when Open was not
  // called or found no window.
  if (mLevel) {
    mLevel->GetParent()->OrphanChild(mLevel);
    delete mLevel;
  }
  RTolvash::DeleteLevel();
  RRecipeTab::DeleteDishLists();
  TSettings::DeleteSettings();
}

void LevelScreen::StagePictures() {
  for (const char* folder :
       {"anims", "backgrounds", "characters", "cursor", "dishes", "gfx", "particles", "ui"})
    StageFolder(mPlay, "graphics", folder);
  for (const char* folder : {"anims", "backgrounds", "characters", "dishes", "gfx"})
    StageFolder(mPlay, "data", folder);
  StageFolder(mPlay, "fonts", "fonts");
}

void LevelScreen::StageSounds() {
  StageFolder(mPlay, "audio", "audio");
}

RLevel& LevelScreen::NewLevel(unsigned number) {
  // Being on level 5 means 4 levels are beaten. The count is set before the level is made. The
  // reference returned ends with the next call, which deletes the level.
  TSettings::GetInstance()->GetState()->GetIntBlock("kx_levelsbeat")->SetValue(int(number) - 1);
  RTolvash::DeleteLevel();
  RTolvash::gLevel = new RLevel(number);
  return *RTolvash::gLevel;
}

// True when all three courses have the dishes the level needs. The recipes are loaded in either
// case, so a short menu gives a level too.
bool LevelScreen::CookMenu(RLevel& level) {
  bool full = true;
  for (const RRecipe::ECourse course : {RRecipe::eAppetizer, RRecipe::eEntree, RRecipe::eDessert})
    full = full && level.GetNumChosen(course) >= level.GetDishesNeeded(course);
  level.LoadRecipes();
  return full;
}

bool LevelScreen::MakeLevel(unsigned number) {
  RLevel& level = NewLevel(number);
  // Levels 1 to 15 give kitchen 0, 16 to 30 kitchen 1, and from 31 on kitchen 2. The number must
  // be at least 1, as 0 would wrap around and land in the last kitchen.
  const int kitchen = int(std::min(2u, (number - 1) / 15));
  RRecipeTab::LoadDishes(kitchen);
  const RRecipeTab::DishList& dishes = RRecipeTab::GetDishList(kitchen);
  for (const RRecipe::ECourse course : {RRecipe::eAppetizer, RRecipe::eEntree, RRecipe::eDessert}) {
    // Newest first.
    for (auto dish = dishes.rbegin(); dish != dishes.rend(); ++dish) {
      // Asked anew before each dish, so the course stops at the number it needs.
      if (level.GetNumChosen(course) >= level.GetDishesNeeded(course)) break;
      if ((*dish)->mCourse == course && !(*dish)->mXmlFile.empty() && (*dish)->mMinLevel <= int(number))
        level.DishToCourse((*dish)->mXmlFile, course, true);
    }
  }
  return CookMenu(level);
}

bool LevelScreen::MakeLevel(unsigned number, const Menu& menu) {
  RLevel& level = NewLevel(number);
  for (const RRecipe::ECourse course : {RRecipe::eAppetizer, RRecipe::eEntree, RRecipe::eDessert}) {
    // The menu is indexed by the course's enum value; an empty name is a place left free.
    for (const std::string& file : menu[course]) {
      if (!file.empty()) level.DishToCourse(file.c_str(), course, true);
    }
  }
  return CookMenu(level);
}

void LevelScreen::Lua(const std::string& code) {
  mScript->DoLuaString(code.c_str());
}

RTolvash* LevelScreen::Open() {
  // While pushed, the screen is the window the script builds into; the push must be matched by the
  // pop below.
  mScript->PushWindow(mPlay.Screen());
  Lua("ReadFile('scripts/tolvash.lua')");
  mScript->PopWindow();
  mLevel = TWindow::GetCast<RTolvash>(mPlay.Screen()->GetChildWindow("tolvash_window", -1));
  if (!mLevel) {
    ADD_FAILURE() << "scripts/tolvash.lua made no level window";
    return nullptr;
  }
  // mLevel stays set when a bar is missing, so the destructor still deletes the window though the
  // caller gets null.
  for (unsigned i = 0; i < RTolvash::kBars; ++i) {
    if (!mLevel->mBars[i]) {
      ADD_FAILURE() << "the level window was left without its bar " << i;
      return nullptr;
    }
  }
  return mLevel;
}

namespace {
// A drag moves the pointer this many pixels a move, a circle this many degrees, as a hand on a mouse
// gives them.
constexpr int kDragStride = 4;
constexpr double kCircleStride = 2, kCircleRadius = 40;
// Degrees a circle turns before its steps count: the engine finds the centre from the first moves.
constexpr double kCircleLeadIn = 20;
// Used only to estimate how long a circle takes: 18 steps are one full turn. The circling itself
// goes by what the game has counted.
constexpr double kDegreesPerCircleStep = 20;
// Presses a player tries on an activity that does not react before giving up on it for now.
constexpr int kPressTries = 8;
}  // namespace

// Drags go at 400 to 600 pixels a second and circles at 360 to 450 degrees a second. Fields not
// set here keep the profile's defaults.
PlayerProfile QuickPlayer(const char* name, unsigned timingErrorMs, PlayerProfile::EBarOrder order) {
  PlayerProfile player;
  player.name = name;
  player.timingErrorMs = timingErrorMs;
  player.clickGapMs = 150;
  player.reachMs = 300;
  player.dragSpeed[0] = 400;
  player.dragSpeed[1] = 600;
  player.circleSpeed[0] = 360;
  player.circleSpeed[1] = 450;
  player.barOrder = order;
  return player;
}

PlayerProfile FairPlayer() {
  return QuickPlayer("fair", 150);
}

// The same seed and calls give the same play. Speeds are drawn at once, so a drag or circle made
// without Cook has them too.
void ActivityBot::SetPlayer(const PlayerProfile& player, uint32_t seed) {
  mPlayer = player;
  mRandom.seed(seed);
  DrawSpeeds();
}

// Half the width but only a third of the height, so the point lies above the true middle.
TPoint ActivityBot::Centre(const RActivity* activity) {
  TPoint centre(activity->GetRect().Width() / 2, activity->GetRect().Height() / 3);
  activity->ClientToScreen(&centre);
  return centre;
}

// Saves up parts of a tick until they make whole ones: with a tick of 10, three waits of 4.4 ms
// run 10 ms and keep 3.2. Without the carry, moves shorter than a tick would take no time at all.
void ActivityBot::Spend(double ms) {
  mOwed += ms;
  const uint32_t whole = uint32_t(mOwed / GamePlay::kTick) * GamePlay::kTick;
  if (whole == 0) return;
  mOwed -= whole;
  mPlay.Run(whole);
}

void ActivityBot::Click(RActivity* activity, unsigned times) {
  const TPoint at = Centre(activity);
  for (unsigned i = 0; i < times; ++i) {
    mPlay.Press(at);
    mPlay.Release(at);
    Spend(mPlayer.clickGapMs);
  }
}

bool ActivityBot::Start(RTimed* activity) {
  // Gives up after kPressTries presses or once the activity is finished, so the caller must look
  // at the result.
  for (int tries = 0; !activity->mStarted && !activity->mFinished && tries < kPressTries; ++tries) {
    // A press the screen did not take (another activity still holds the mouse) is tried again a little
    // later, as a player does when nothing starts.
    if (tries) mPlay.Run(GamePlay::kTick);
    Click(activity, 1);
  }
  return activity->mStarted;
}

// The player's timing error in ms, positive when late. A margin of 150 draws 0 to 300 and takes
// 150 off, giving -150 to 150 around lateMs; a margin of 0 draws no number at all.
int ActivityBot::Off() {
  const unsigned margin = mPlayer.timingErrorMs;
  return mPlayer.lateMs + (margin ? int(mRandom() % (2 * margin + 1)) - int(margin) : 0);
}

void ActivityBot::DrawSpeeds() {
  auto draw = [&](const unsigned(&bounds)[2]) {
    // Both bounds can come up: 400 and 600 draw 400 + (0 to 200). Equal bounds use up no random
    // number.
    return bounds[1] > bounds[0] ? bounds[0] + mRandom() % (bounds[1] - bounds[0] + 1) : bounds[0];
  };
  mDragMoveMs = MoveTime(draw(mPlayer.dragSpeed), kDragStride);
  mCircleMoveMs = MoveTime(draw(mPlayer.circleSpeed), kCircleStride);
}

double ActivityBot::MoveTime(unsigned speed, double stride) const {
  // Milliseconds for one move: 4 pixels at 400 a second take 10. Without a speed, a tick is shared
  // among mMovesPerTick moves, and with neither the moves take no time.
  if (speed) return stride * 1000 / speed;
  return mMovesPerTick ? double(GamePlay::kTick) / mMovesPerTick : 0;
}

// A drag of 40 pixels is 10 moves. A circle of 9 steps is (9 * 20 + 20) / 2 = 100 moves, the
// lead-in included. Anything else counts as instant.
double ActivityBot::GestureTime(RActivityType::EActivity kind, unsigned needed) const {
  if (RActivityType::IsDrag(kind)) return double(needed) / kDragStride * mDragMoveMs;
  if (RActivityType::IsCircle(kind))
    return (needed * kDegreesPerCircleStep + kCircleLeadIn) / kCircleStride * mCircleMoveMs;
  return 0;
}

namespace {
// The player has something to do on the activity: it is not done, and it is no complex activity that
// runs on by itself with all its steps behind it.
bool HasWork(const RActivity* activity) {
  if (activity->mType == RActivityType::eFinalDish || activity->mFinished) return false;
  const auto* complex = ::GetCast<RComplex>(activity);
  return !complex || !complex->mStarted || !complex->mSimpleActions.empty();
}
}  // namespace

RActivity* ActivityBot::NextActivity(const RTolvash* level) const {
  // Activities of the bar's recipe still to do.
  auto workLeft = [](const RActivityBar* bar) {
    // A bar without a recipe counts as no work and so sorts last.
    if (!bar->mRecipe) return 0;
    int left = 0;
    for (const RActivity* activity : bar->mRecipe->mActivities) left += activity && HasWork(activity);
    return left;
  };
  std::vector<RActivityBar*> bars;
  for (RActivityBar* bar : level->mBars) {
    if (bar) bars.push_back(bar);
  }
  if (mPlayer.barOrder == PlayerProfile::eMostWorkLeft) {
    // Stable, so bars with the same work left keep their order on the level.
    std::stable_sort(bars.begin(), bars.end(),
                     [&](const RActivityBar* a, const RActivityBar* b) { return workLeft(a) > workLeft(b); });
  }
  for (RActivityBar* bar : bars) {
    if (bar->GetRect().left != bar->mTargetPos.x) continue;  // still sliding
    for (RActivity* activity : bar->mSlots) {
      // The first that can be clicked wins, in slot order within the first bar that has one.
      if (activity && HasWork(activity) && bar->CanClickActivity(activity)) return activity;
    }
  }
  return nullptr;
}

bool ActivityBot::PlayLevel(RTolvash* level, uint32_t limit, const std::function<void(RActivity*)>& cook) {
  RActivity* reaching = nullptr;  // the activity the hand moves to
  // The whole play happens inside the condition: each look closes tutorials, then reaches for an
  // activity or cooks it. Time spent there is not counted, so the limit bounds the ticks between
  // looks and not the length of the level.
  return mPlay.RunUntil(
      [&] {
        CloseTutorials(level);
        RActivity* next = NextActivity(level);
        if (next && next != reaching && mPlayer.reachMs) {
          // The hand moves there first; what it finds there is looked at again.
          reaching = next;
          Spend(mPlayer.reachMs);
        } else if (next) {
          // Forgotten once cooked, so coming back to the same activity costs a reach again.
          reaching = nullptr;
          if (cook)
            cook(next);
          else
            Cook(next);
        }
        return level->mEndLevelAsked;
      },
      limit);
}

void ActivityBot::StopAt(RTimed* activity, unsigned stopAt) {
  if (!Start(activity)) return;
  // Half a tick of slack makes the press land on the nearest tick: with ticks of 10 and a stop at
  // 500, progress of 495 is enough. The limit ends the wait if the activity never gets there.
  mPlay.RunUntil([&] { return activity->mFinished || activity->mProgress + GamePlay::kTick / 2 >= stopAt; },
                 activity->mNeeded + 1000);
  if (!activity->mFinished) Click(activity, 1);
}

namespace {
// The unit step of a drag of that kind, in screen coordinates.
TPoint DragStep(RActivityType::EActivity kind) {
  // Screen y grows downwards, so eNorthSouth is dragged up; eEastWest is dragged to the right.
  switch (kind) {
    case RActivityType::eNorthSouth:
      return TPoint(0, -1);
    case RActivityType::eSouthNorth:
      return TPoint(0, 1);
    case RActivityType::eEastWest:
      return TPoint(1, 0);
    case RActivityType::eWestEast:
      return TPoint(-1, 0);
    default:
      return TPoint(0, 0);
  }
}
}  // namespace

void ActivityBot::Drag(RActivity* activity, RActivityType::EActivity kind, int pixels) {
  const TPoint from = Centre(activity), step = DragStep(kind);
  mMoveMs = mDragMoveMs;
  mPlay.Press(from);
  // Runs one stride past the end and trims the last move to the exact length: 10 pixels go as 4, 8
  // and 10. A length of 0 makes no move, only a press and a release.
  for (int done = kDragStride; done < pixels + kDragStride; done += kDragStride) {
    const int length = done < pixels ? done : pixels;
    MoveAt(TPoint(from.x + step.x * length, from.y + step.y * length));
  }
  mPlay.Release(TPoint(from.x + step.x * pixels, from.y + step.y * pixels));
}

void ActivityBot::Circle(RActivity* activity, RActivityType::EActivity kind, int maxDegrees,
                         const std::function<bool()>& done, int presses) {
  const TPoint centre = Centre(activity);
  // Counter-clockwise on the screen is a growing angle with y upwards.
  const double turn = kind == RActivityType::eCircleRight ? -1 : 1;
  auto at = [&](double degrees) {
    const double radians = degrees * 3.14159265358979 / 180;
    return TPoint(centre.x + int(std::lround(kCircleRadius * std::cos(radians))),
                  centre.y - int(std::lround(kCircleRadius * std::sin(radians))));
  };
  mMoveMs = mCircleMoveMs;
  // Kept from press to press, so a new press goes on where the last let go, while maxDegrees
  // bounds each press by itself.
  double angle = 0;
  for (int press = 0; press < presses && !done(); ++press) {
    mPlay.Press(at(angle));
    for (double swept = 0; swept < maxDegrees && !done(); swept += kCircleStride) {
      angle += turn * kCircleStride;
      MoveAt(at(angle));
    }
    mPlay.Release(at(angle));
  }
}

void ActivityBot::MoveAt(const TPoint& point) {
  mPlay.Move(point);
  Spend(mMoveMs);
}

void ActivityBot::CookComplex(RComplex* activity) {
  // The windows as read, in ms of the activity's time: steps leave the schedule as they are scored.
  struct Step {
    double opens, middle;
    RActivityType::EActivity kind;
    unsigned needed;
  };
  // The steps' marks are percentages of this: with 8000 ms, a window from 25 to 35 opens at 2000
  // and has its middle at 2400.
  const double length = activity->mNeeded;
  std::vector<Step> schedule;
  for (const RSimpleAction* step : activity->mSimpleActions)
    schedule.push_back({step->mProgressA * length / 100,
                        (step->mProgressA + step->mProgressB) / 2 * length / 100, step->mType,
                        step->mNeeded});
  if (!Start(activity)) return;
  for (const Step& step : schedule) {
    DrawSpeeds();
    // The player aims to be done as the needle reaches the step's mark, the middle of its window; a
    // gesture starts once its window has opened, a click may come too early and miss.
    double at = step.middle - GestureTime(step.kind, step.needed) + Off();
    // With a window opening at 2000, its middle at 2400 and a gesture of 500 ms, the aim would be
    // 1900; it is moved to one tick after 2000.
    if (RActivityType::IsGesture(step.kind)) at = std::max(at, step.opens + GamePlay::kTick);
    if (!mPlay.RunUntil([&] { return activity->mFinished || activity->mProgress >= at; },
                        activity->mNeeded + 1000) ||
        activity->mFinished)
      return;
    if (RActivityType::IsDrag(step.kind)) {
      Drag(activity, step.kind, int(step.needed));
    } else if (RActivityType::IsCircle(step.kind)) {
      // One press, until the open step has all its steps; the release scores it.
      const RSimpleAction* open = activity->mCurrent;
      // The current step is compared before the old one is read, because a scored step leaves the
      // schedule and may be gone. Four turns are the most it tries.
      Circle(
          activity, step.kind, 360 * 4,
          [&] { return !open || activity->mCurrent != open || open->mProgress >= open->mNeeded; }, 1);
    } else {
      Click(activity, 1);
    }
  }
}

void ActivityBot::Cook(RActivity* activity) {
  DrawSpeeds();
  // A complex activity takes the kind of its open step: it is known by its class.
  if (auto* complex = RActivity::GetCast<RComplex>(activity)) {
    CookComplex(complex);
    return;
  }
  switch (activity->mType) {
    case RActivityType::eClick:
      // Only the clicks still missing, so an activity begun earlier is not clicked too often.
      Click(activity, activity->mNeeded - activity->mProgress);
      break;
    case RActivityType::eTimed: {
      auto* timed = static_cast<RTimed*>(activity);
      // Held at 0 before the cast: a target of 100 with an error of -150 would otherwise wrap to a
      // huge time and never be reached.
      StopAt(timed, unsigned(std::max(0, timed->mTarget + Off())));
      break;
    }
    case RActivityType::eFinalDish:
      break;
    default:
      if (RActivityType::IsDrag(activity->mType)) {
        Drag(activity, activity->mType, int(activity->mNeeded));
      } else {
        Circle(activity, activity->mType, 360, [activity] { return activity->mFinished; });
      }
      break;
  }
}

DangerZoneScreen::DangerZoneScreen(GamePlay& play, int levelsBeat) {
  for (const char* name : {"scripts/looks.lua", "scripts/dangerzone.lua", "scripts/dangerzoneendlevel.lua",
                           "scripts/dangerzonetutorial.lua", "scripts/dangerzoneshuffle.lua",
                           "particles/bubbles.lua", "particles/bubblestars.lua", "strings/en/strings.xml"}) {
    if (!play.Stage("data", name)) ADD_FAILURE() << name << " was not built";
  }
  StageFolder(play, "data", "levels/dangerzone");
  play.Platform().GetStringTable()->LoadStringTable("strings/en/strings.xml");
  play.AttachScript();
  TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
  TPlatform::SetConfig(TPlatform::kInstallKey, "");
  {
    // The scope ends the preferences object before the settings are created below, so the player
    // is there when they start.
    TPrefs prefs(true);
    prefs.SetStr(TSettings::kNameKey, "Ada", 0, false);
    prefs.SetInt("curuser", 0, -1, true);
  }
  mState = TSettings::CreateSettings(nullptr)->GetState();
  mState->GetIntBlock("kx_levelsbeat")->SetValue(levelsBeat);
  mState->GetBoolBlock("kx_seendztutorial")->SetValue(true);
  RPowerupManager::CreatePowerupManager();
  RAchievementManager::CreateAchievementManager();
  if (!play.BuildScreen("scripts/dangerzone.lua", play.Screen())) return;
  mZone = TWindow::GetCast<RDangerZone>(play.Screen()->GetChildWindow("dangerzone_game", -1));
  // A zone without a game is treated as none, so the bot's use of a non-null zone can count on a
  // board.
  if (mZone && !mZone->GetGame()) mZone = nullptr;
}

// Taken down in the reverse order of creation, the settings last.
DangerZoneScreen::~DangerZoneScreen() {
  RAchievementManager::DeleteAchievementManager();
  RPowerupManager::DeletePowerupManager();
  TSettings::DeleteSettings();
}

namespace {
// How much a fair player likes a move: pests taken out of danger slots count most, then pests, then
// every piece of the runs the move makes.
int MoveWorth(RDangerZoneBoard& game, const RMatch3Move& move) {
  // Looks at the board as if the two pieces had changed places, without touching the real one. An
  // empty cell gives -1.
  auto kind = [&](RMatch3Slot s) {
    if (s == move.first)
      s = move.second;
    else if (s == move.second)
      s = move.first;
    const RMatch3Token* piece = game.GetPiece(s.x, s.y);
    return piece ? piece->mKind : -1;
  };
  int worth = 0;
  for (const RMatch3Slot& moved : {move.first, move.second}) {
    const int k = kind(moved);
    for (const RMatch3Slot step : {RMatch3Slot{1, 0}, RMatch3Slot{0, 1}}) {
      std::vector<RMatch3Slot> run = {moved};
      for (int sign : {-1, 1}) {
        // Left of column 0 the unsigned coordinate wraps to a huge one, so Contains must be asked
        // before the piece is looked up.
        for (RMatch3Slot s{moved.x + sign * step.x, moved.y + sign * step.y};
             game.Contains(s) && kind(s) == k; s = {s.x + sign * step.x, s.y + sign * step.y})
          run.push_back(s);
      }
      if (run.size() < 3) continue;
      for (const RMatch3Slot& s : run) {
        const bool pest = RDangerZoneBoard::IsProblemKind(k);
        // Three ordinary pieces are worth 3 and three pests 15; with one of those pests on a
        // danger slot it is 65, so saving a slot outweighs longer runs.
        worth += 1 + (pest ? 4 : 0) + (pest && game.IsDangerSlot(s) ? 50 : 0);
      }
    }
  }
  return worth;
}
}  // namespace

// With 80, the best move is taken 80 times in 100 and a random one otherwise. With 0, the board's
// own suggestion is used and nothing is drawn.
void DangerZoneBot::PlayFairly(unsigned bestPercent, uint32_t seed) {
  mBestPercent = bestPercent;
  mRandom.seed(seed);
}

RMatch3Move DangerZoneBot::ChooseMove() {
  RDangerZoneBoard& game = *mZone->GetGame();
  if (!mBestPercent) return game.FindPossibleMove();
  std::vector<RMatch3Move> moves;
  for (unsigned x = 0; x < game.GetGridW(); ++x) {
    for (unsigned y = 0; y < game.GetGridH(); ++y) {
      // Only the neighbours to the right and below are tried, so each pair of cells comes up once.
      for (const RMatch3Slot next : {RMatch3Slot{x + 1, y}, RMatch3Slot{x, y + 1}}) {
        if (game.Contains(next) && game.CreatesMatch3({x, y}, next)) moves.push_back({{x, y}, next, true});
      }
    }
  }
  if (moves.empty()) return RMatch3Move();
  if (mRandom() % 100 >= mBestPercent) return moves[mRandom() % moves.size()];
  // The first of equally good moves is taken, so the choice depends on the board alone.
  return *std::max_element(moves.begin(), moves.end(), [&](const RMatch3Move& a, const RMatch3Move& b) {
    return MoveWorth(game, a) < MoveWorth(game, b);
  });
}

bool ActivityBot::CloseTutorials(const RTolvash* level) {
  bool pressed = false;
  for (const RActivityBar* bar : level->mBars) {
    RWindow* window = bar && bar->mTutorial ? bar->mTutorial->mWindow : nullptr;
    auto* ok =
        window ? TWindow::GetCast<RDisableButton>(window->GetChildWindow("tutorial_ok_button", -1)) : nullptr;
    // A button that is missing, hidden, disabled or on a tutorial already fading is passed over,
    // so one tutorial is not pressed twice.
    if (!ok || !ok->IsVisible() || ok->IsDisabled() || bar->mTutorial->mFadingOut) continue;
    TPoint centre(ok->GetRect().Width() / 2, ok->GetRect().Height() / 2);
    ok->ClientToScreen(&centre);
    mPlay.Press(centre);
    mPlay.Release(centre);
    pressed = true;
  }
  return pressed;
}

// Two separate clicks, one on each cell's point, instead of a drag.
void DangerZoneBot::Swap(const RMatch3Move& move) {
  for (const RMatch3Slot& cell : {move.first, move.second}) {
    const TPoint at = mZone->GridToPosition(cell.x, cell.y, true, true);
    mPlay.Press(at);
    mPlay.Release(at);
  }
}

bool DangerZoneBot::Play(uint32_t thinkMs, uint32_t limit) {
  RDangerZoneBoard* game = mZone->GetGame();
  if (!game) return false;
  for (uint32_t ran = 0; !game->IsOver() && ran < limit;) {
    // While pieces fall the bot only waits, a tick at a time; thinking starts when the board
    // rests.
    if (game->ArePiecesMoving()) {
      mPlay.Run(GamePlay::kTick);
      ran += GamePlay::kTick;
      continue;
    }
    mPlay.Run(thinkMs);
    ran += thinkMs;
    // Looked at again because the board may have changed while the player thought. A game that has
    // ended but is not yet over is run on without moves.
    if (game->HasEnded() || game->ArePiecesMoving()) continue;
    const RMatch3Move move = ChooseMove();
    if (!move.valid) continue;
    Swap(move);
    ++mMoves;
  }
  return game->IsOver();
}
