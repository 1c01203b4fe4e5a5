#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/achievement/achievementmanager.h"
#include "game/activity/sweepdial.h"
#include "game/dangerzone/dangerzone.h"
#include "game/dangerzone/dangerzonetext.h"
#include "game/dangerzone/dzendlevel.h"
#include "game/powerup/powerupmanager.h"
#include "game/shell/settings.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "render/renderer.h"
#include "screenlook.h"
#include "sprite/sprite.h"
#include "support/casename.h"
#include "support/closewhen.h"
#include "support/gameplay.h"
#include "support/gltestdisplay.h"
#include "toolkit/particle/animmanager.h"
#include "toolkit/sound/soundmanager.h"
#include "toolkit/state/block.h"
#include "toolkit/state/state.h"
#include "toolkit/widget/activetext.h"
#include "toolkit/widget/timer.h"
#include "widget/text.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"
#include "xml/stringtable.h"

namespace {

// The first danger zone as the game plays it (a player who has beaten three levels in the Italian
// kitchen), with the bot at the board. Headless; the drawn variant below opens a display and stages the
// pictures and faces.
class DangerZonePlayTest : public testing::Test {
 protected:
  void SetUp() override {
    if (Drawn()) mDisplay = std::make_unique<GLTestDisplay>();
    mPlay = std::make_unique<GamePlay>();
    StagePictures();
    mPlay->SeedRandom(7);
    mScreen = std::make_unique<DangerZoneScreen>(*mPlay, LevelsBeat());
    mState = mScreen->State();
    mZone = mScreen->Zone();
    ASSERT_NE(mZone, nullptr);
  }
  void TearDown() override {
    mScreen.reset();
    mPlay.reset();
    mDisplay.reset();
  }
  virtual bool Drawn() const { return false; }
  virtual void StagePictures() {}
  // Three: the first game, in the Italian kitchen.
  virtual int LevelsBeat() const { return 3; }

  TWindow* Find(const char* name) const { return mPlay->Screen()->GetChildWindow(name, -1); }
  // The result screen over the finished game, as its screen file builds it.
  RDZEndLevel* Results() {
    auto* over = new RWindow;
    over->SetWindowSize(800, 600);
    mPlay->Screen()->AdoptChild(over, true);
    EXPECT_TRUE(mPlay->BuildScreen("scripts/dangerzoneendlevel.lua", over));
    return TWindow::GetCast<RDZEndLevel>(over->GetChildWindow("dangerzone_results_window", -1));
  }
  int Saved(const char* key) const { return mState->GetIntBlock(key)->GetValue(); }
  int Spatulas() const { return RPowerupManager::GetInstance()->GetNumberOf(RPowerupManager::eSpatulaTime); }
  str PowerupText(RDZEndLevel* results) const {
    return TWindow::GetCast<TText>(results->GetChildWindow("dangerzone_results_powerupbody", -1))->GetText();
  }
  int TimeLeft() const { return TWindow::GetCast<RTimer>(Find("dangerzone_timer"))->GetTime(); }
  // One game played and won, as the player's store on the disk holds it: the power-up given, the
  // kitchen's count of wins at 4 and its achievement, which the fourth Italian win earns.
  static void ExpectAFourthItalianWinOnTheDisk(int spatulasBefore) {
    const TPrefs saved(false);
    EXPECT_EQ(saved.GetInt("kx_dzplayed", -1, 0), 1);
    EXPECT_EQ(saved.GetInt("kx_seendztutorial", -1, 0), 1);
    EXPECT_EQ(saved.GetInt("kx_a_numcboh1", -1, 0), 4);
    signed char powerups[RPowerupManager::kNumPowerups] = {};
    EXPECT_EQ(saved.GetBinary("kx_powerups", powerups, sizeof powerups, 0), 0);
    EXPECT_EQ(powerups[RPowerupManager::eSpatulaTime], spatulasBefore + 1);
    char earned[RAchievementManager::kNumAchievements] = {};
    EXPECT_EQ(saved.GetBinary("kx_achievements", earned, sizeof earned, 0), 0);
    EXPECT_EQ(earned[RAchievementManager::eDangerZoneItalian], 1);
  }

  std::unique_ptr<GLTestDisplay> mDisplay;
  std::unique_ptr<GamePlay> mPlay;
  std::unique_ptr<DangerZoneScreen> mScreen;
  RState* mState = nullptr;
  RDangerZone* mZone = nullptr;
};

TEST_F(DangerZonePlayTest, AQuickPlayerReachesTheGoalAndWinsThePowerUp) {
  const RDangerZoneBoard& game = *mZone->GetGame();
  EXPECT_EQ(game.GetGoal(), 3000);
  const int spatulas = Spatulas();
  DangerZoneBot bot(*mPlay, mZone);
  ASSERT_TRUE(bot.Play(1500, 150000)) << "after " << bot.GetMoves() << " moves";
  EXPECT_GE(game.GetTotal(), game.GetGoal());
  EXPECT_GT(game.GetLives(), 0);
  EXPECT_GT(TimeLeft(), 0);

  RDZEndLevel* results = Results();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->FindGame(), mZone);
  EXPECT_EQ(Spatulas(), spatulas + 1) << "the level's power-up";
  EXPECT_EQ(Saved("kx_dzplayed"), 1);
  EXPECT_EQ(Saved("kx_a_numcboh1"), 1);
  EXPECT_FALSE(results->GetChildWindow("dangerzone_results_x", -1)->IsVisible());
  EXPECT_EQ(PowerupText(results), RPowerupManager::GetPowerupDescription(RPowerupManager::eSpatulaTime));
}

// The game asked to close once the game is recorded, as a quit signal would while the result's sound
// loads: the win is on the disk, with its power-up, its count and the kitchen's achievement this fourth
// Italian win earns, though the result screen's build ended there.
TEST_F(DangerZonePlayTest, AWinIsOnTheDiskThoughTheGameClosesAsItsResultIsBuilt) {
  mState->GetIntBlock("kx_a_numcboh1")->SetValue(3);
  VSoundManager::CreateSoundManager();
  const int spatulas = Spatulas();
  mZone->GetGame()->DoSkip();
  auto* over = new RWindow;
  mPlay->Screen()->AdoptChild(over, true);
  testing::internal::CaptureStderr();
  {
    const CloseWhen recorded([this] { return Saved("kx_dzplayed") != 0; });
    mPlay->BuildScreen("scripts/dangerzoneendlevel.lua", over);
  }
  const std::string log = testing::internal::GetCapturedStderr();
  VSoundManager::DeleteSoundManager();
  EXPECT_NE(log.find("stopped: the game is closing"), std::string::npos) << log;
  ExpectAFourthItalianWinOnTheDisk(spatulas);
}

// The game asked to close at the first check point once the run that reaches the goal has scored, as a
// quit signal would while the score shown counts up to the goal or the result screen builds: the win is
// on the disk, and the result screen, built again, gives nothing twice.
TEST_F(DangerZonePlayTest, AWinIsOnTheDiskFromTheRunThatReachesTheGoal) {
  mState->GetIntBlock("kx_a_numcboh1")->SetValue(3);
  VSoundManager::CreateSoundManager();
  const int spatulas = Spatulas();
  const RDangerZoneBoard& game = *mZone->GetGame();
  bool ended = false;
  testing::internal::CaptureStderr();
  {
    const CloseWhen won([&] { return game.IsWon(); });
    ended = DangerZoneBot(*mPlay, mZone).Play(1500, 150000);
    auto* over = new RWindow;
    mPlay->Screen()->AdoptChild(over, true);
    mPlay->BuildScreen("scripts/dangerzoneendlevel.lua", over);
  }
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ended);
  EXPECT_NE(log.find("stopped: the game is closing"), std::string::npos) << log;
  ExpectAFourthItalianWinOnTheDisk(spatulas);
  ASSERT_NE(Results(), nullptr);
  VSoundManager::DeleteSoundManager();
  ExpectAFourthItalianWinOnTheDisk(spatulas);
}

TEST_F(DangerZonePlayTest, ASlowPlayerRunsOutOfTimeAndWinsNothing) {
  const RDangerZoneBoard& game = *mZone->GetGame();
  DangerZoneBot bot(*mPlay, mZone);
  ASSERT_TRUE(bot.Play(30000, 200000));
  EXPECT_LT(game.GetTotal(), game.GetGoal());
  EXPECT_LE(TimeLeft(), 0);

  const int spatulas = Spatulas();
  RDZEndLevel* results = Results();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(Spatulas(), spatulas);
  EXPECT_EQ(Saved("kx_dzplayed"), 1) << "a loss counts as played";
  EXPECT_EQ(Saved("kx_a_numcboh1"), 0);
  EXPECT_TRUE(results->GetChildWindow("dangerzone_results_x", -1)->IsVisible())
      << "the power-up is crossed out";
  EXPECT_EQ(PowerupText(results), mPlay->Platform().GetStringTable()->GetString("dangerzone_loss_01"));
}

TEST_F(DangerZonePlayTest, ALossOfEveryLifeSaysSoOnTheResultScreen) {
  RDangerZoneBoard& game = *mZone->GetGame();
  ASSERT_TRUE(mPlay->RunUntil([&] { return !game.ArePiecesMoving(); }, 5000));
  for (int life = 0; life < 3; ++life) {
    const RMatch3Slot slot = game.GetDangerSlots().front();
    int kind = 5;
    while (game.CreatesMatch3(kind, slot)) ++kind;
    game.SetPieceKind(slot, kind);
    game.ClearMatches();
  }
  ASSERT_TRUE(game.HasEnded());
  RDZEndLevel* results = Results();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(PowerupText(results), mPlay->Platform().GetStringTable()->GetString("dangerzone_loss_02"));
  EXPECT_EQ(Saved("kx_dzplayed"), 1);
}

// The cheat's skip ends the game and builds its result screen within one pass of the event loop, which
// holds the saves asked for until it ends: the win is written before the pass goes on.
TEST_F(DangerZonePlayTest, AWinIsWrittenAsItIsDecidedThoughThePassHoldsItsSaves) {
  ASSERT_TRUE(mPlay->RunUntil([&] { return !mZone->GetGame()->ArePiecesMoving(); }, 5000));
  const TPrefs* prefs = TSettings::GetInstance()->GetPrefs();
  ASSERT_FALSE(prefs->HasUnsavedValues());
  const TPrefs::TSaveBatch pass;
  mZone->GetGame()->DoSkip();
  ASSERT_TRUE(mZone->mResult.recorded);
  EXPECT_FALSE(prefs->HasUnsavedValues());
}

// How a game ends while more could still happen on its board.
enum class EEnd { kTimeOutWithASwapInFlight, kLivesOutThenAClick, kTimeOutThenASkip };
struct DangerZoneEnd {
  const char* name;
  EEnd end;
  bool won;
};

std::ostream& operator<<(std::ostream& out, const DangerZoneEnd& end) {
  return out << end.name;
}

// A game that one run wins (a goal of 300), the first after level 45 (file 15) in the French kitchen.
class OneRunDangerZoneTest : public DangerZonePlayTest {
 protected:
  int LevelsBeat() const override { return 43; }
  void StagePictures() override {
    mPlay->WriteAsset("levels/dangerzone/level15.xml",
                      "<dangerzone><minutes>2</minutes><powerup>1</powerup><goal>300</goal>"
                      "<slot x=\"0\" y=\"0\"/></dangerzone>");
  }
  void TimeOut() {
    TWindow::GetCast<RTimer>(Find("dangerzone_timer"))->SetTime(0);
    mPlay->Run(GamePlay::kTick);
  }
  // Pests rest in a danger slot three times.
  void LoseEveryLife() {
    RDangerZoneBoard& game = *mZone->GetGame();
    for (int life = 0; life < RDangerZoneBoard::kLives; ++life) {
      const RMatch3Slot slot = game.GetDangerSlots().front();
      int kind = 5;
      while (game.CreatesMatch3(kind, slot)) ++kind;
      game.SetPieceKind(slot, kind);
      game.ClearMatches();
    }
  }
  // The game ends with a swap in flight, which scores nothing yet.
  void TimeOutWithASwapInFlight() {
    RDangerZoneBoard& game = *mZone->GetGame();
    ASSERT_TRUE(mPlay->RunUntil([&] { return !game.ArePiecesMoving(); }, 5000));
    const RMatch3Move move = game.FindPossibleMove();
    ASSERT_TRUE(move.valid);
    DangerZoneBot(*mPlay, mZone).Swap(move);
    ASSERT_TRUE(game.ArePiecesMoving());
    TimeOut();
    ASSERT_TRUE(game.HasEnded());
    ASSERT_FALSE(game.IsOver());
  }
  // Takes the game's screen away, as the pause's Main menu or the game's close does.
  void LeaveTheGame() {
    TWindow* screen = Find("dangerzone_screen");
    ASSERT_NE(screen, nullptr);
    screen->GetParent()->OrphanChild(screen);
    mPlay->Manager()->SafeDestroyWindow(screen);
    mPlay->Manager()->ClearDestroyedWindows();
    mZone = nullptr;
  }
};

class DangerZoneEndTest : public OneRunDangerZoneTest, public testing::WithParamInterface<DangerZoneEnd> {};

// Once the game has ended it takes no click and no skip; a swap already made lands and scores; the
// result is decided at rest, and the result screen shows what the disk holds.
TEST_P(DangerZoneEndTest, NothingIsTakenAfterTheEndAndTheScreenShowsWhatWasSaved) {
  RDangerZoneBoard& game = *mZone->GetGame();
  ASSERT_TRUE(mPlay->RunUntil([&] { return !game.ArePiecesMoving(); }, 5000));
  const RMatch3Move move = game.FindPossibleMove();
  ASSERT_TRUE(move.valid);
  const int spatulas = Spatulas();
  DangerZoneBot bot(*mPlay, mZone);
  switch (GetParam().end) {
    case EEnd::kTimeOutWithASwapInFlight:
      ASSERT_NO_FATAL_FAILURE(TimeOutWithASwapInFlight());
      EXPECT_FALSE(mZone->mResult.recorded) << "decided with the swap in flight";
      break;
    case EEnd::kLivesOutThenAClick:
      LoseEveryLife();
      ASSERT_TRUE(game.HasEnded());
      bot.Swap(move);
      break;
    case EEnd::kTimeOutThenASkip:
      TimeOut();
      ASSERT_TRUE(game.HasEnded());
      game.DoSkip();
      break;
  }
  ASSERT_TRUE(mPlay->RunUntil([&] { return game.IsOver(); }, 5000));
  mPlay->Run(1000);
  const bool won = GetParam().won;
  EXPECT_EQ(game.IsWon(), won) << game.GetTotal();
  const TPrefs saved(false);
  EXPECT_EQ(saved.GetInt("kx_dzplayed", -1, 0), 1);
  EXPECT_EQ(saved.GetInt("kx_a_numcboh3", -1, 0), won ? 1 : 0);
  EXPECT_EQ(Spatulas(), spatulas + (won ? 1 : 0));
  RDZEndLevel* results = Results();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->GetChildWindow("dangerzone_results_x", -1)->IsVisible(), !won);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, DangerZoneEndTest,
    testing::Values(DangerZoneEnd{"time out with a swap in flight", EEnd::kTimeOutWithASwapInFlight, true},
                    DangerZoneEnd{"lives out then a click", EEnd::kLivesOutThenAClick, false},
                    DangerZoneEnd{"time out then a skip", EEnd::kTimeOutThenASkip, false}),
    NameOfCase());

// A result screen a script builds before the game is over shows no result and records none; the game's
// own end records its result.
TEST_F(DangerZonePlayTest, AResultScreenBuiltBeforeTheEndRecordsNothing) {
  ASSERT_TRUE(mPlay->RunUntil([&] { return !mZone->GetGame()->ArePiecesMoving(); }, 5000));
  const int spatulas = Spatulas();
  RDZEndLevel* early = Results();
  ASSERT_NE(early, nullptr);
  EXPECT_FALSE(mZone->mResult.recorded);
  EXPECT_EQ(Saved("kx_dzplayed"), 0);
  mZone->GetGame()->DoSkip();
  EXPECT_EQ(Saved("kx_dzplayed"), 1);
  EXPECT_EQ(Saved("kx_a_numcboh1"), 1);
  EXPECT_EQ(Spatulas(), spatulas + 1);
}

// Where the result screen is built: over the game, as the game's end asks for it, or in a box above
// another box over the game, as in the pause's wait when Escape came in the frame the game came to rest.
enum class EBuilt { kOverTheGame, kAboveThePause };
// How far the game has gone when its result screen is built.
enum class EGone { kWon, kLost, kUnderWay };
struct ResultScreen {
  const char* name;
  EBuilt built;
  EGone gone;
};

std::ostream& operator<<(std::ostream& out, const ResultScreen& screen) {
  return out << screen.name;
}

class DangerZoneResultTest : public OneRunDangerZoneTest, public testing::WithParamInterface<ResultScreen> {
 protected:
  RDZEndLevel* ResultsAboveThePause() {
    auto* pause = new TModalWindow;
    pause->SetName("scripts/pause.lua");
    mPlay->Manager()->PushModal(pause);
    auto* box = new TModalWindow;
    box->SetName("scripts/dangerzoneendlevel.lua");
    mPlay->Manager()->PushModal(box);
    EXPECT_TRUE(mPlay->BuildScreen("scripts/dangerzoneendlevel.lua", box));
    return TWindow::GetCast<RDZEndLevel>(box->GetChildWindow("dangerzone_results_window", -1));
  }
  static bool Shown(RDZEndLevel* results, const char* name) {
    const TWindow* window = results->GetChildWindow(name, -1);
    return window && window->IsShownUpToModal();
  }
  static std::string TextIn(RDZEndLevel* results, const char* name) {
    const TText* text = results->GetChildText(name, -1);
    return text ? text->GetText().c_str() : "";
  }
  std::string Label(const char* label) const {
    return mPlay->Platform().GetStringTable()->GetString(label).c_str();
  }
};

// The screen shows the verdict the store holds, wherever it stands; without a recorded result it shows no
// verdict, no score and no power-up.
TEST_P(DangerZoneResultTest, ShowsTheVerdictTheStoreHoldsOrNone) {
  RDangerZoneBoard& game = *mZone->GetGame();
  ASSERT_TRUE(mPlay->RunUntil([&] { return !game.ArePiecesMoving(); }, 5000));
  const EGone gone = GetParam().gone;
  if (gone == EGone::kWon) game.DoSkip();
  if (gone == EGone::kLost) TimeOut();
  const bool recorded = gone != EGone::kUnderWay;
  const bool won = gone == EGone::kWon;
  ASSERT_EQ(game.IsOver(), recorded);
  const TPrefs saved(false);
  EXPECT_EQ(saved.GetInt("kx_dzplayed", -1, 0), recorded ? 1 : 0);
  EXPECT_EQ(saved.GetInt("kx_a_numcboh3", -1, 0), won ? 1 : 0);

  RDZEndLevel* results = GetParam().built == EBuilt::kAboveThePause ? ResultsAboveThePause() : Results();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->FindGame(), mZone);
  const char* heading = won        ? "dangerzone_results_pass"
                        : recorded ? "dangerzone_results_fail"
                                   : "dangerzone_title";
  for (const char* text : {"dangerzone_results", "dangerzone_results_shadow"})
    EXPECT_EQ(TextIn(results, text), Label(heading)) << text;
  for (const char* verdict :
       {"dangerzone_passfail", "dangerzone_results_inspector", "dangerzone_results_score",
        "dangerzone_results_powerupheader", "dangerzone_powerup_icon", "dangerzone_results_powerupbody"}) {
    EXPECT_EQ(Shown(results, verdict), recorded) << verdict;
  }
  EXPECT_EQ(Shown(results, "dangerzone_results_x"), recorded && !won);
  if (recorded) {
    EXPECT_NE(TextIn(results, "dangerzone_results_score").find(std::to_string(game.GetTotal()) + " / 300"),
              std::string::npos);
    EXPECT_EQ(TextIn(results, "dangerzone_results_powerupheader"),
              Label(won ? "dangerzone_results_powerupwin" : "dangerzone_results_powerupfail"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DangerZoneResultTest,
    testing::Values(ResultScreen{"won, over the game", EBuilt::kOverTheGame, EGone::kWon},
                    ResultScreen{"lost, above the pause", EBuilt::kAboveThePause, EGone::kLost},
                    ResultScreen{"won, above the pause", EBuilt::kAboveThePause, EGone::kWon},
                    ResultScreen{"under way, over the game", EBuilt::kOverTheGame, EGone::kUnderWay},
                    ResultScreen{"under way, above the pause", EBuilt::kAboveThePause, EGone::kUnderWay}),
    NameOfCase());

// The game's screen taken away after the time ran out and before the swap in flight landed, as the
// pause's Main menu or the game's close takes it: the game is recorded on what had scored, a loss, and
// written to the disk.
TEST_F(OneRunDangerZoneTest, AnEndedGameLeftBeforeItsBoardRestsIsRecordedOnWhatHasScored) {
  const int spatulas = Spatulas();
  ASSERT_NO_FATAL_FAILURE(TimeOutWithASwapInFlight());
  ASSERT_LT(mZone->GetGame()->GetTotal(), mZone->GetGame()->GetGoal());
  ASSERT_NO_FATAL_FAILURE(LeaveTheGame());
  const TPrefs saved(false);
  EXPECT_EQ(saved.GetInt("kx_dzplayed", -1, 0), 1) << "the next start would play this game again";
  EXPECT_EQ(saved.GetInt("kx_a_numcboh3", -1, 0), 0);
  EXPECT_EQ(Spatulas(), spatulas);
}

// Left while it is under way, the game is not recorded: the next start plays it again.
TEST_F(OneRunDangerZoneTest, AGameLeftUnderWayIsNotRecorded) {
  RDangerZoneBoard& game = *mZone->GetGame();
  ASSERT_TRUE(mPlay->RunUntil([&] { return !game.ArePiecesMoving(); }, 5000));
  ASSERT_FALSE(game.HasEnded());
  const int spatulas = Spatulas();
  ASSERT_NO_FATAL_FAILURE(LeaveTheGame());
  const TPrefs saved(false);
  EXPECT_EQ(saved.GetInt("kx_dzplayed", 0, 0), 0);
  EXPECT_EQ(Spatulas(), spatulas);
}

TEST_F(DangerZonePlayTest, ARunOfPestsFloatsItsPointsAndBubblesOverEachPiece) {
  RDangerZoneBoard& game = *mZone->GetGame();
  ASSERT_TRUE(mPlay->RunUntil([&] { return !game.ArePiecesMoving(); }, 5000));
  auto* texts = TWindow::GetCast<RActiveTextLayer>(Find("dangerzone_activetext"));
  ASSERT_NE(texts, nullptr);
  // Four beetles along the bottom row: 200 points each, a text and two effects over each.
  for (unsigned x = 0; x < 4; ++x) game.SetPieceKind({x, 7}, 5);
  game.ClearMatches();
  EXPECT_EQ(game.GetTotal(), 800);
  EXPECT_EQ(texts->GetTextCount(), 4u);
  EXPECT_EQ(mZone->GetParticles()->NumAnims(), 8u);
}

TEST_F(DangerZonePlayTest, PestsInDangerSlotsFillTheLifeMarksFromTheLeft) {
  RDangerZoneBoard& game = *mZone->GetGame();
  ASSERT_TRUE(mPlay->RunUntil([&] { return !game.ArePiecesMoving(); }, 5000));
  // A pest in each of the two slots, of a kind that makes no run there.
  for (const RMatch3Slot& slot : game.GetDangerSlots()) {
    int kind = 5;
    while (game.CreatesMatch3(kind, slot)) ++kind;
    game.SetPieceKind(slot, kind);
  }
  game.ClearMatches();
  EXPECT_EQ(game.GetLives(), 1);
  EXPECT_TRUE(mZone->IsInspectorSad());
  mPlay->Run(250);
  EXPECT_NEAR(mZone->GetLifeMark(0)->mDrawSpec.mAlpha, 0.5f, 0.07f) << "half a second to appear";
  mPlay->Run(300);
  EXPECT_FLOAT_EQ(mZone->GetLifeMark(0)->mDrawSpec.mAlpha, 1);
  EXPECT_FLOAT_EQ(mZone->GetLifeMark(1)->mDrawSpec.mAlpha, 1);
  EXPECT_FLOAT_EQ(mZone->GetLifeMark(2)->mDrawSpec.mAlpha, 0);
}

TEST_F(DangerZonePlayTest, AHintPointsFromAMovesFirstCellAndComesLaterAfterASelection) {
  RDangerZoneBoard& game = *mZone->GetGame();
  ASSERT_TRUE(mPlay->RunUntil([&] { return !game.ArePiecesMoving(); }, 5000));
  // A selection at 3 s puts the hint off to 8 s.
  mPlay->Run(3000);
  const RMatch3Move move = game.FindPossibleMove();
  DangerZoneBot(*mPlay, mZone).Swap({move.first, move.first, true});
  mPlay->Run(4000);
  EXPECT_FLOAT_EQ(mZone->GetHintArrow()->mDrawSpec.mAlpha, 0);
  mPlay->Run(1500);
  const TSprite& arrow = *mZone->GetHintArrow();
  EXPECT_FLOAT_EQ(arrow.mDrawSpec.mAlpha, 1);
  // Its centre is a cell's centre, turned toward a neighbour.
  EXPECT_EQ(int(arrow.mDrawSpec.mMatrix(2, 0)) % 56, 28);
  EXPECT_EQ(int(arrow.mDrawSpec.mMatrix(2, 1)) % 56, 28);
  const float turns = mZone->GetHintAngle() / 1.5707964f;
  EXPECT_NEAR(turns, std::round(turns), 1e-4f);
  mPlay->Run(2500);
  EXPECT_FLOAT_EQ(arrow.mDrawSpec.mAlpha, 0) << "gone after two and a half seconds";
}

TEST_F(DangerZonePlayTest, TheSweepUncoversTheTimeGone) {
  auto* sweep = TWindow::GetCast<KSweepDial>(Find("dangerzone_timer_sweep"));
  ASSERT_NE(sweep, nullptr);
  EXPECT_FLOAT_EQ(sweep->GetPos(), 0);
  mPlay->Run(15000);
  EXPECT_NEAR(sweep->GetPos(), 0.1f, 0.002f) << "15 s of 2:30";
}

TEST(DangerZoneTextTest, PointsGrowRiseFadeAndGoAfterTwoSeconds) {
  RDangerZoneText text("200", TPoint(100, 300));
  const struct {
    uint32_t age;
    float scale, alpha;
    int y;
  } steps[] = {
      {250, 0.5f, 1, 300}, {500, 1, 1, 300}, {875, 1, 0.5f, 291}, {1000, 1, 0, 288}, {1900, 1, 0, 265}};
  uint32_t age = 0;
  for (const auto& step : steps) {
    ASSERT_TRUE(text.Update(step.age - age)) << step.age;
    age = step.age;
    EXPECT_FLOAT_EQ(text.GetScale(), step.scale) << step.age;
    EXPECT_FLOAT_EQ(text.GetAlpha(), step.alpha) << step.age;
    EXPECT_EQ(text.GetCentre().y, step.y) << step.age;
  }
  EXPECT_FALSE(text.Update(100)) << "2000 ms";
  RDangerZoneText late("100", TPoint(0, 0));
  late.Update(1200);
  EXPECT_FLOAT_EQ(late.GetAlpha(), 0) << "a long frame past the fade leaves nothing showing";
}

// The same screens drawn with the game's pictures and faces.
class GLDangerZonePlayTest : public DangerZonePlayTest {
 protected:
  bool Drawn() const override { return true; }
  void StagePictures() override {
    ASSERT_TRUE(mDisplay->IsOpen());
    std::vector<std::string> pictures = {"backgrounds/italian.png",
                                         "ui/frame_panel.png",
                                         "ui/shade.png",
                                         "ui/dialog_options.png",
                                         "ui/dialog_banner.png",
                                         "ui/dialog_language.png",
                                         "ui/dialog_small.png",
                                         "ui/button_small_up.png",
                                         "ui/button_small_down.png",
                                         "ui/button_small_over.png",
                                         "ui/button_small_default_up.png",
                                         "ui/button_small_default_down.png",
                                         "ui/button_small_default_over.png",
                                         "match3/board.png",
                                         "match3/over.png",
                                         "match3/selected.png",
                                         "gfx/dangerzone_clock.png",
                                         "gfx/dangerzone_sweep.png",
                                         "gfx/dangerzone_needle.png",
                                         "gfx/dangerzone_scorebar.png",
                                         "gfx/dangerzone_scorebar_back.png",
                                         "gfx/dangerzone_life.png",
                                         "gfx/dangerzone_life_x.png",
                                         "gfx/inspector_frame.png",
                                         "gfx/inspector_right_happy.png",
                                         "gfx/inspector_right_sad.png",
                                         "gfx/minigame_hintarrow.png",
                                         "gfx/dangerzone_end_pass.png",
                                         "gfx/dangerzone_end_fail.png",
                                         "gfx/dangerzone_results_x.png",
                                         "gfx/powerup_icon_01.png",
                                         "gfx/powerup_icon_02.png",
                                         "gfx/powerup_icon_03.png",
                                         "particles/bubble.png",
                                         "particles/star.png",
                                         "ui/achievement_popup.png",
                                         "achievements/cboh_italian_icon.png"};
    for (int kind = 0; kind < 8; ++kind) pictures.push_back("match3/piece_0" + std::to_string(kind) + ".png");
    for (const std::string& name : pictures) ASSERT_TRUE(mPlay->Stage("graphics", name)) << name;
    for (const char* face : {"fonts/body_sans.mvec", "fonts/title_round.mvec"})
      ASSERT_TRUE(mPlay->Stage("fonts", face)) << face;
    ASSERT_TRUE(mPlay->Stage("data", "scripts/achievement.lua"));
    mPlay->Platform().SetUpMiniVecDraw();
  }
  // Draws the screen and keeps its picture when screenshots are asked for.
  void Shoot(const std::string& name) { ASSERT_TRUE(mDisplay->ScreenshotOf(mPlay->Manager(), name)); }
};

TEST_F(GLDangerZonePlayTest, TheBoardMidCascadeAndTheResultOfAWin) {
  RDangerZoneBoard& game = *mZone->GetGame();
  DangerZoneBot bot(*mPlay, mZone);
  ASSERT_TRUE(mPlay->RunUntil([&] { return !game.ArePiecesMoving(); }, 5000));
  // A pest left in a danger slot costs the first life.
  const RMatch3Slot slot = game.GetDangerSlots().front();
  game.SetPieceKind(slot, 6);
  game.ClearMatches();
  ASSERT_EQ(game.GetLives(), 2);
  mPlay->Run(600);
  EXPECT_FLOAT_EQ(mZone->GetLifeMark(0)->mDrawSpec.mAlpha, 1);
  EXPECT_FLOAT_EQ(mZone->GetLifeMark(1)->mDrawSpec.mAlpha, 0);
  // A run, caught while its points float up, its bubbles rise and new pieces fall.
  bot.Swap(game.FindPossibleMove());
  ASSERT_TRUE(mPlay->RunUntil([&] { return mZone->GetParticles()->NumAnims() > 0; }, 2000));
  mPlay->Run(250);
  EXPECT_TRUE(game.ArePiecesMoving());
  Shoot("dangerzone_cascade");

  // The kitchen's fourth danger zone won earns its achievement: its pop-up covers no heading.
  mState->GetIntBlock("kx_a_numcboh1")->SetValue(3);
  ASSERT_TRUE(bot.Play(1500, 150000));
  Results();
  mPlay->Run(1000);
  Shoot("dangerzone_result_win");
  ASSERT_NE(RAchievementManager::GetInstance()->GetPopup(0), nullptr);
  ASSERT_TRUE(TRenderer::GetInstance()->BeginDraw(false));
  const std::vector<std::string> faults = screenlook::Look(mPlay->Manager(), "dangerzone_result_win");
  TRenderer::GetInstance()->EndDraw(false);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_F(GLDangerZonePlayTest, TheResultOfALossOnTime) {
  TWindow::GetCast<RTimer>(Find("dangerzone_timer"))->SetTime(1000);
  ASSERT_TRUE(mPlay->RunUntil([&] { return mZone->GetGame()->IsOver(); }, 3000));
  Results();
  mPlay->Run(1000);
  Shoot("dangerzone_result_loss");
}

// A result screen a script builds before the game is over: its heading and Continue, and no verdict.
TEST_F(GLDangerZonePlayTest, TheResultScreenOfAGameNotOver) {
  ASSERT_TRUE(mPlay->RunUntil([&] { return !mZone->GetGame()->ArePiecesMoving(); }, 5000));
  RDZEndLevel* results = Results();
  ASSERT_NE(results, nullptr);
  mPlay->Run(1000);
  Shoot("dangerzone_result_none");
  EXPECT_FALSE(results->GetChildWindow("dangerzone_passfail", -1)->IsShownUpToModal());
}

TEST_F(GLDangerZonePlayTest, TheTutorialAndTheShuffleNoticeOverTheBoard) {
  ASSERT_TRUE(mPlay->RunUntil([&] { return !mZone->GetGame()->ArePiecesMoving(); }, 5000));
  // Five seconds into the game the hint arrow points at a move.
  mPlay->Run(5300);
  Shoot("dangerzone_hint");
  for (const char* screen : {"dangerzonetutorial", "dangerzoneshuffle"}) {
    auto* over = new RWindow;
    over->SetWindowSize(800, 600);
    mPlay->Screen()->AdoptChild(over, true);
    ASSERT_TRUE(mPlay->BuildScreen((std::string("scripts/") + screen + ".lua").c_str(), over));
    Shoot(screen);
    mPlay->Screen()->OrphanChild(over);
    delete over;
  }
}

}  // namespace
