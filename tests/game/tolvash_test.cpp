/*
 * Plays small levels on a simulated clock and checks how the level window moves through its
 * courses, ends, scores, handles keys and lends out power-ups. A test writes its recipes, starts a
 * level with them, lets a bot click the activities while time runs, and then reads the window's
 * state. Opening the end screen is observed through the transitions waiting in the transition
 * manager, since no frame is drawn to carry them out. The second fixture adds saved player
 * settings and a power-up manager, and presses the buttons by sending messages to the window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/activity/activity.h"
#include "game/activity/recipe.h"
#include "game/level/activitybar.h"
#include "game/level/activitytutorial.h"
#include "game/level/level.h"
#include "game/level/loading.h"
#include "game/level/tolvash.h"
#include "game/powerup/powerupmanager.h"
#include "game/shell/settings.h"
#include "platform/platform.h"
#include "settingsfixture.h"
#include "support/gameplay.h"
#include "support/luaglobal.h"
#include "support/prefssandbox.h"
#include "support/savedconfig.h"
#include "support/windowfixture.h"
#include "toolkit/particle/animmanager.h"
#include "toolkit/transition/overlay.h"
#include "toolkit/transition/transitionmanager.h"
#include "toolkit/widget/scorer.h"
#include "window/message.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"

namespace {

// A level window on the game-play screen whose recipes are written in the test: each has one click
// activity (id 1, "needed" 1, unless more clicks are given) and its final dish (id 9).
class TolvashTest : public testing::Test {
 protected:
  TolvashTest() {
    mPlay.Manager()->AttachWindowScript(new FakeScript(&mLog));
    RTransitionManager::CreateTransitionManager();
  }
  // Members are destroyed only after this body has run, so the sandbox is reset by hand: the level
  // window then goes while the transition manager still exists.
  ~TolvashTest() override {
    mSandbox.reset();
    RTolvash::DeleteLevel();
    RTransitionManager::DeleteTransitionManager();
  }

  // The recipe file recipes/<number>.xml, named recipe_name_<number>.
  std::string Recipe(int number, int activities = 1) {
    const std::string file = "recipes/" + std::to_string(number) + ".xml";
    std::string actions;
    // Click ids count up from 1 and the final dish has 9, so up to eight clicks keep the ids of a
    // recipe distinct.
    for (int id = 1; id <= activities; ++id)
      actions += "<action type=\"click\"><id>" + std::to_string(id) + "</id><needed>1</needed></action>";
    mPlay.WriteAsset(file, "<recipe name=\"recipe_name_" + std::to_string(number) + "\">" + actions +
                               "<action type=\"finaldish\"><id>9</id></action></recipe>");
    return file;
  }
  // A recipe's place in its course picks the bar that cooks it, and a blank entry passes its bar
  // over: an entree in second place goes to bar 1.
  void Start(const CookingSandbox::Course& appetizers, const CookingSandbox::Course& entrees = {},
             const CookingSandbox::Course& desserts = {}) {
    mSandbox = std::make_unique<CookingSandbox>(mPlay, appetizers, entrees, desserts);
    mPlay.Run(GamePlay::kTick);
  }
  RTolvash* Level() const { return mSandbox->Level(); }
  RActivityBar* Bar(unsigned i) const { return mSandbox->Bar(i); }
  // The recipes the bars cook now, by bar ("" for none).
  std::string Cooking() const {
    // A bar without a recipe is written as a dash, so that each bar keeps its place in the text.
    std::string names;
    for (unsigned i = 0; i < RTolvash::kBars; ++i)
      names += std::string(i ? " " : "") + (Bar(i)->mRecipe ? Bar(i)->mRecipe->mName.c_str() : "-");
    return names;
  }
  // The bot clicks every placed click activity of the bars until no bar is busy.
  void CookCourse() {
    // The condition does the clicking itself each time it is asked. If the time runs out,
    // ASSERT_TRUE leaves only this helper, and the calling test goes on to its own checks.
    ASSERT_TRUE(mPlay.RunUntil(
        [&] {
          bool busy = false;
          for (unsigned i = 0; i < RTolvash::kBars; ++i) {
            RActivityBar* bar = Bar(i);
            // A bar keeps its recipe after finishing it, so a missing recipe alone would not tell
            // that the bar is idle; mDone does.
            if (!bar->mRecipe || bar->mRecipe->mDone) continue;
            busy = true;
            // A slot can be empty, and activities that are finished or fading are left alone. The
            // final dish is no click activity, so the game has to complete it by itself.
            for (RActivity* activity : bar->mSlots) {
              if (activity && activity->mType == RActivityType::eClick && !activity->mFinished &&
                  !activity->mFade)
                mBot.Click(activity, 1);
            }
          }
          return !busy;
        },
        20000));
  }
  // How often the end-of-level screen was asked for so far: by a cut to it, which waits for a frame that
  // never comes without a display.
  static int EndLevelOpened() {
    std::vector<const ROverlay*> transitions(gTransitionManager->GetQueue().begin(),
                                             gTransitionManager->GetQueue().end());
    // The running transition is kept apart from the queue, so it is added here to be counted too.
    // It may be null, which the test in the lambda allows for.
    transitions.push_back(gTransitionManager->GetCurrent());
    return int(std::count_if(transitions.begin(), transitions.end(), [](const ROverlay* transition) {
      return transition && transition->GetType() == ROverlay::kNoMessage &&
             transition->GetLuaString() == "DoModal( 'scripts/endlevel.lua' );";
    }));
  }

  // Declared before the game-play screen and so destroyed after it, because the script attached
  // there was given this log's address.
  ProbeLog mLog;
  GamePlay mPlay;
  ActivityBot mBot{mPlay};
  std::unique_ptr<CookingSandbox> mSandbox;
};

TEST_F(TolvashTest, CoursesFollowOneAnotherOnceEveryBarIsDoneAndClear) {
  Start({{Recipe(1), "", Recipe(2)}}, {{"", Recipe(3)}}, {{Recipe(4), Recipe(5)}});
  EXPECT_EQ(Cooking(), "recipe_name_1 - recipe_name_2");
  EXPECT_TRUE(Level()->mAppetizersLoaded);
  EXPECT_FALSE(Level()->mEntreesLoaded);
  EXPECT_EQ(Bar(1)->GetRect().left, 800 - 696 + 640 + 62) << "the mirrored bar waits off the right edge";

  mPlay.Run(600);
  // Only bar 0 gets its click. Bar 2 still has one open, so even ten seconds later the final dish
  // of bar 0 is held back and the entrees have not come.
  mBot.Click(mSandbox->Placed(0, 1), 1);
  mPlay.Run(10000);
  EXPECT_FALSE(Bar(0)->mRecipe->mDone) << "the final dish waits for every bar";
  EXPECT_FALSE(Level()->mEntreesLoaded);
  CookCourse();
  ASSERT_TRUE(mPlay.RunUntil([&] { return Level()->mEntreesLoaded; }, 5000));
  EXPECT_EQ(Cooking(), "recipe_name_1 recipe_name_3 recipe_name_2") << "a bar keeps its last recipe";
  EXPECT_FALSE(Level()->mDessertsLoaded);
  CookCourse();
  ASSERT_TRUE(mPlay.RunUntil([&] { return Level()->mDessertsLoaded; }, 5000));
  // Bar 2 had neither an entree nor a dessert, so it still holds its appetizer from the first
  // course.
  EXPECT_EQ(Cooking(), "recipe_name_4 recipe_name_5 recipe_name_2");
  EXPECT_FALSE(Level()->mLevelOver);
  CookCourse();
  EXPECT_TRUE(mPlay.RunUntil([&] { return Level()->mLevelOver; }, 5000));
}

TEST_F(TolvashTest, ALevelWithoutDessertsEndsNoSoonerThanTwoSecondsAfterItsLastDish) {
  Start({{Recipe(1)}});
  CookCourse();
  ASSERT_TRUE(mPlay.RunUntil([&] { return Level()->mLevelOver; }, 5000));
  EXPECT_TRUE(Level()->mDessertsLoaded) << "nothing to hand out";
  const uint32_t over = Level()->mLevelOverTime;
  mPlay.RunUntil([&] { return EndLevelOpened() > 0; }, 5000);
  // The wait has to be exceeded, not just reached. The clock moves in whole ticks, so the opening
  // may be noticed up to two ticks later.
  EXPECT_GT(Level()->mRunningTime, over + RTolvash::kLevelOverWait);
  EXPECT_LE(Level()->mRunningTime, over + RTolvash::kLevelOverWait + 2 * GamePlay::kTick);
  mPlay.Run(1000);
  EXPECT_EQ(EndLevelOpened(), 1) << "opened once";
}

TEST_F(TolvashTest, TheEndWaitsWhileATutorialShows) {
  Start({{Recipe(1)}});
  CookCourse();
  ASSERT_TRUE(mPlay.RunUntil([&] { return Level()->mLevelOver; }, 5000));
  // A tutorial that merely exists on a bar is enough to hold the end back; nothing in it has to be
  // set up.
  Bar(0)->mTutorial = std::make_shared<RActivityTutorial>();
  mPlay.Run(RTolvash::kLevelOverWait + 1000);
  EXPECT_TRUE(Level()->mLevelOver);
  EXPECT_EQ(EndLevelOpened(), 0);
  Bar(0)->mTutorial.reset();
  // The wait ran out while the tutorial was up, so the end comes within two ticks instead of after
  // a fresh wait.
  mPlay.Run(GamePlay::kTick * 2);
  EXPECT_EQ(EndLevelOpened(), 1);
}

TEST_F(TolvashTest, TheGoalEffectComesWhenTheTotalFirstPassesTheGoal) {
  Start({{Recipe(1)}});
  RTolvash::gLevel->mGoal = 5;
  Level()->AddScore(5, 1.0f, 1);
  EXPECT_FALSE(RTolvash::gLevel->mGoalReached) << "the goal itself is no more than the goal";
  EXPECT_EQ(Level()->GetAnimManager()->NumAnims(), 0u);
  // Time passes between the scores, so that the moment the goal is reached differs from that of
  // the first score.
  mPlay.Run(500);
  // The total goes from 5 to 6, the first value above the goal of 5. The 3 points added later make
  // 9 and start no second effect.
  Level()->AddScore(1, 1.0f, 2);
  EXPECT_TRUE(RTolvash::gLevel->mGoalReached);
  EXPECT_EQ(Level()->mGoalReachedTime, Level()->mRunningTime);
  EXPECT_EQ(Level()->GetAnimManager()->NumAnims(), 1u);
  Level()->AddScore(3, 1.0f, 2);
  EXPECT_EQ(Level()->GetAnimManager()->NumAnims(), 1u) << "once a level";
  mPlay.Run(1600);
  EXPECT_EQ(Level()->GetAnimManager()->NumAnims(), 0u) << "the effect has lived its 1.5 s";
}

TEST_F(TolvashTest, TheBestRecipeIsTheLastOfEqualsAndTheWorstTheFirst) {
  Start({{Recipe(1), Recipe(2), Recipe(3)}}, {{Recipe(4)}});
  // The stars go straight to the scorer. Types 1 to 3 are the appetizers and 4 is the entree, so
  // the best score of 6 is shared by 2 and 4, and the worst of 4 by 1 and 3.
  for (auto [type, stars] : {std::pair{1, 4}, {2, 6}, {3, 4}, {4, 6}})
    Level()->mScorer->AddScore(stars, 1.0f, type);
  RLevel* level = RTolvash::gLevel;
  // The argument is a recipe to leave out, which is how a runner-up is found: without the entree,
  // the other recipe with 6 stars comes up.
  EXPECT_EQ(Level()->GetBestRecipe(nullptr), level->mEntrees[0]);
  EXPECT_EQ(Level()->GetBestRecipe(level->mEntrees[0]), level->mAppetizers[1]);
  EXPECT_EQ(Level()->GetWorstRecipe(nullptr), level->mAppetizers[0]);
  EXPECT_EQ(Level()->GetWorstRecipe(level->mAppetizers[0]), level->mAppetizers[2]);
}

TEST_F(TolvashTest, EscapeGivesBackTheArmedPowerupAndPauses) {
  Start({{Recipe(1)}});
  // Emptied first, so that the one command counted below comes from the keys pressed here.
  mPlay.Manager()->GetScript()->DoLuaString("gCommandQueue = {}");
  Level()->mSpicesArmed = true;
  // An ordinary key is reported as not handled and leaves the spices armed; 27 is Escape.
  EXPECT_FALSE(Level()->OnKeyDown('a', 0));
  EXPECT_TRUE(Level()->OnKeyDown(27, 0));
  EXPECT_FALSE(Level()->mSpicesArmed);
  mPlay.Manager()->GetScript()->DoLuaString("queued = #gCommandQueue");
  EXPECT_EQ(LuaGlobalText(mPlay.Manager()->GetScript()->GetState(), "queued"), "1");
}

TEST_F(TolvashTest, SkippingTheLevelIsForCheatModeOnly) {
  SavedConfig config;
  Start({{Recipe(1)}});
  RTolvash::gLevel->mGoal = 7;
  TPlatform::SetConfig(TPlatform::kCheatMode, "0");
  // The script can call DoSkip without cheat mode too, but then neither the score nor the screen
  // changes.
  mPlay.Manager()->GetScript()->DoLuaString("cheater = IsCheater(); DoSkip()");
  mPlay.Run(GamePlay::kTick);
  EXPECT_EQ(LuaGlobalText(mPlay.Manager()->GetScript()->GetState(), "cheater"), "false");
  EXPECT_EQ(Level()->mScorer->GetTotalScore(), 0);
  EXPECT_EQ(EndLevelOpened(), 0);

  TPlatform::SetConfig(TPlatform::kCheatMode, "1");
  mPlay.Manager()->GetScript()->DoLuaString("cheater = IsCheater(); DoSkip()");
  mPlay.Run(GamePlay::kTick);
  EXPECT_EQ(LuaGlobalText(mPlay.Manager()->GetScript()->GetState(), "cheater"), "true");
  // The skip lifts the score from 0 to exactly the goal of 7. That is enough to win, although the
  // goal effect asks for more than the goal.
  EXPECT_EQ(Level()->mScorer->GetTotalScore(), 7);
  EXPECT_FALSE(RTolvash::gLevel->mGoalReached) << "no goal effect for a skip";
  // One tick was enough: a skip does not sit out the wait that follows a level's last dish.
  EXPECT_EQ(EndLevelOpened(), 1);
  EXPECT_TRUE(Level()->mResult.recorded && Level()->mResult.won);

  // The level's result is in: a second skip adds nothing.
  mPlay.Manager()->GetScript()->DoLuaString("DoSkip()");
  mPlay.Run(GamePlay::kTick);
  EXPECT_EQ(Level()->mScorer->GetTotalScore(), 7);
  EXPECT_EQ(EndLevelOpened(), 1);
}

TEST_F(TolvashTest, TheLevelWindowsGlobalsReachNoWindowThatHasGone) {
  SavedConfig config;
  TPlatform::SetConfig(TPlatform::kCheatMode, "1");
  // Both flags are raised before the level starts, so that finding them down afterwards shows the
  // start cleared them.
  RLoading::LOADING_SENTPREP = RLoading::LOADING_SENTSTORY = true;
  Start({{Recipe(1)}});
  EXPECT_FALSE(RLoading::LOADING_SENTPREP || RLoading::LOADING_SENTSTORY)
      << "a level clears the flow's flags";
  EXPECT_EQ(RTolvash::gTolvash, Level());
  mSandbox.reset();
  EXPECT_EQ(RTolvash::gTolvash, nullptr);
  EXPECT_EQ(RTolvash::gLevel, nullptr) << "the level goes with its window";
  // Cheat mode is still on, so a window that was reached would answer true; nil shows that none
  // did.
  mPlay.Manager()->GetScript()->DoLuaString("ResetCursorAndPowerups(); DoSkip(); cheater = IsCheater()");
  EXPECT_EQ(LuaGlobalText(mPlay.Manager()->GetScript()->GetState(), "cheater"), "nil");
}

// The power-up buttons of a level in story play, for a player with one cook master, one spatula time and
// two secret spices.
class TolvashPowerupTest : public TolvashTest {
 protected:
  // The order matters: the player's bytes are stored before the state is loaded from them, and the
  // settings and the power-up manager exist before the level starts.
  TolvashPowerupTest() {
    TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
    // One byte holds the count of one power-up, here 1, 1 and 2.
    StorePlayerBytes("kx_powerups", std::string("\x01\x01\x02", 3));
    TSettings::CreateSettings(nullptr)->LoadStateForCurrentUser();
    mPowerups = RPowerupManager::CreatePowerupManager();
    Start({{Recipe(1)}});
  }
  // The level window goes first, while the power-up manager and the settings still exist. The base
  // destructor resets the sandbox again and finds it empty.
  ~TolvashPowerupTest() override {
    mSandbox.reset();
    RPowerupManager::DeletePowerupManager();
    TSettings::DeleteSettings();
  }
  // Hands the press straight to the level window. True means that the window took the message, not
  // that the power-up was granted: a refused press returns true as well.
  bool Press(const char* button) {
    TMessage message(TMessage::kButtonPress, button, nullptr);
    return Level()->OnMessage(&message);
  }
  int Count(RPowerupManager::EPowerup powerup) const { return mPowerups->GetNumberOf(powerup); }

  SavedConfig mConfig;
  // Not owned through this pointer: the destructor removes the manager with DeletePowerupManager.
  RPowerupManager* mPowerups;
};

TEST_F(TolvashPowerupTest, SpicesAndCookMasterArmOneAtATimeAndASecondPressGivesBack) {
  // Arming takes the power-up from the stock at once, so the count drops from 2 to 1 here and
  // returns to 2 when the second press disarms it.
  EXPECT_TRUE(Press("powerup_secretspices"));
  EXPECT_TRUE(Level()->mSpicesArmed);
  EXPECT_EQ(Count(RPowerupManager::eSecretSpices), 1);
  EXPECT_TRUE(Press("powerup_cookmaster"));
  EXPECT_FALSE(Level()->mCookMasterArmed) << "not while the spices are armed";
  EXPECT_EQ(Count(RPowerupManager::eCookMaster), 1);
  EXPECT_TRUE(Press("powerup_secretspices"));
  EXPECT_FALSE(Level()->mSpicesArmed);
  EXPECT_EQ(Count(RPowerupManager::eSecretSpices), 2) << "given back";

  mPlay.Run(GamePlay::kTick);
  EXPECT_TRUE(Press("powerup_cookmaster"));
  EXPECT_TRUE(Level()->mCookMasterArmed);
  EXPECT_EQ(Count(RPowerupManager::eCookMaster), 0);
  EXPECT_TRUE(Level()->OnKeyDown(27, 0));
  EXPECT_FALSE(Level()->mCookMasterArmed);
  EXPECT_EQ(Count(RPowerupManager::eCookMaster), 1) << "Escape gives it back";
  EXPECT_FALSE(Press("something_else"));
}

TEST_F(TolvashPowerupTest, ASecondSpatulaTimeWaitsForTheFirstToEnd) {
  // Raises the stock from 1 to 2. The first press takes one, so the second is refused with one
  // still left, and not for want of stock.
  mPowerups->GivePowerup(RPowerupManager::eSpatulaTime);
  EXPECT_TRUE(Press("powerup_spatulatime"));
  EXPECT_TRUE(mPowerups->IsPowerupActive(RPowerupManager::eSpatulaTime));
  EXPECT_TRUE(Press("powerup_spatulatime"));
  EXPECT_EQ(Count(RPowerupManager::eSpatulaTime), 1) << "refused while one runs";
}

TEST_F(TolvashPowerupTest, AlaCartePlayHasNoPowerups) {
  // The mode is changed after the level has started, so it is looked at when the button is
  // pressed. The press then counts as not handled, unlike a refusal in story play.
  TSettings::GetInstance()->SetCurrentGameMode(TSettings::kModeAlaCarte);
  EXPECT_FALSE(Press("powerup_secretspices"));
  EXPECT_FALSE(Level()->mSpicesArmed);
  EXPECT_EQ(Count(RPowerupManager::eSecretSpices), 2);
}

}  // namespace
