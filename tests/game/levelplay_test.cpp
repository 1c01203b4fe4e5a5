#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "game/activity/activity.h"
#include "game/activity/complex.h"
#include "game/activity/recipe.h"
#include "game/activity/timed.h"
#include "game/level/activitybar.h"
#include "game/level/characterengine.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "game/shell/settings.h"
#include "prefs/prefs.h"
#include "screenlook.h"
#include "support/casename.h"
#include "support/closewhen.h"
#include "support/gameplay.h"
#include "text/textgraphic.h"
#include "toolkit/particle/animmanager.h"
#include "toolkit/widget/scorer.h"
#include "widget/text.h"
#include "xml/stringtable.h"

namespace {

// The game's level screen on its staged screen file, cooking a new player's first level from its staged
// level file and recipes.
class LevelPlayTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(mScreen.Open(), nullptr); }
  RTolvash* Level() const { return mScreen.Level(); }

  // The bot works every activity the bars let it work as cook does it, and reads each tutorial to its OK,
  // until the level asks for its end.
  bool PlayToTheEnd(const std::function<void(RActivity*)>& cook) {
    return mBot.PlayLevel(Level(), 120000, cook);
  }

  // Timers stopped at once, complex activities (known by their class: they take the kind of their open
  // step) started and left to themselves.
  void CookBadly(RActivity* activity) {
    if (RActivity::GetCast<RComplex>(activity)) {
      if (!activity->mMouseHeld && activity->GetProgress() == 0) mBot.Click(activity, 1);
    } else if (activity->mType == RActivityType::eTimed) {
      mBot.StopAt(static_cast<RTimed*>(activity), 0);
    } else {
      mBot.Cook(activity);
    }
  }

  GamePlay mPlay;
  LevelScreen mScreen{mPlay};
  ActivityBot mBot{mPlay};
};

TEST_F(LevelPlayTest, TheScreenFileGivesTheLevelWindowItsParts) {
  for (RActivityBar* bar : Level()->mBars) ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(Level()->mBars[1]->mMirrored);
  EXPECT_FALSE(Level()->mBars[0]->mMirrored || Level()->mBars[2]->mMirrored);
  ASSERT_NE(Level()->mScorer, nullptr);
  EXPECT_NE(Level()->mTimer, nullptr);
  EXPECT_NE(Level()->mBars[0]->mThermometer, nullptr);
  EXPECT_EQ(RTolvash::gLevel->mNumber, 1u) << "a new player's first level";
  const auto* goal = TWindow::GetCast<TText>(Level()->GetChildWindow("tolvash_goal", -1));
  ASSERT_NE(goal, nullptr);
  EXPECT_STREQ(goal->GetText().c_str(), "12");
  EXPECT_TRUE(Level()->mAppetizersLoaded);
  ASSERT_NE(Level()->mChef, nullptr);
  EXPECT_EQ(Level()->mChef->mCharacter, RCharacterEngine::eItalian);
  mPlay.Run(GamePlay::kTick);
  EXPECT_TRUE(Level()->mChefEntered);
  ASSERT_NE(Level()->mBars[0]->mRecipe, nullptr);
  EXPECT_STREQ(Level()->mBars[0]->mRecipe->mName.c_str(), "recipe_name_00");
  for (const char* count : {"tolvash_powerup_01", "tolvash_powerup_02", "tolvash_powerup_03"}) {
    const auto* text = TWindow::GetCast<TText>(Level()->GetChildWindow(count, -1));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetText().c_str(), "0") << count;
  }
}

// Every dish's name, in every language, stands on one line of a bar's title tab; a long one smaller.
TEST(LevelScreenTitle, EveryDishsNameFitsTheTitleTabOfABarInEveryLanguage) {
  GamePlay play;
  LevelScreen screen(play);
  ASSERT_TRUE(play.Stage("fonts", "fonts/body_sans.mvec"));
  ASSERT_NE(screen.Open(), nullptr);
  auto* title = TWindow::GetCast<TText>(screen.Level()->mBars[1]->GetChildWindow("tolvash_bar_title", -1));
  ASSERT_NE(title, nullptr);
  for (const char* language : {"en", "fr", "it", "de", "es"}) {
    const std::string strings = std::string("strings/") + language + "/strings.xml";
    ASSERT_TRUE(play.Platform().GetStringTable()->LoadStringTable(strings.c_str()));
    for (int dish = 0; dish < 75; ++dish) {
      const str name =
          play.Platform().GetStringTable()->GetString(str::getFormatted("recipe_name_%02d", dish));
      RActivityBar::SetOneLineTitle(title, name);
      EXPECT_EQ(title->GetTextGraphic()->GetLineCount(), 1) << language << " " << name.c_str();
      EXPECT_EQ(screenlook::LayoutFaults(*title, title->GetWindowWidth()), "")
          << language << " " << name.c_str();
    }
  }
}

TEST_F(LevelPlayTest, TheBotCooksTheLevelWellAndWins) {
  ASSERT_TRUE(PlayToTheEnd([&](RActivity* activity) { mBot.Cook(activity); }));
  EXPECT_EQ(Level()->mScorer->GetTotalScore(), 3 * 6) << "three perfect dishes";
  EXPECT_GE(Level()->mScorer->GetTotalScore(), RTolvash::gLevel->mGoal);
  EXPECT_TRUE(RTolvash::gLevel->mGoalReached);
  EXPECT_GT(Level()->mGoalReachedTime, 0u);
  EXPECT_TRUE(Level()->mDessertsLoaded);
  EXPECT_TRUE(Level()->mChef->mExited) << "the chef has left the kitchen";
}

TEST_F(LevelPlayTest, TheBotCooksBadlyAndLoses) {
  ASSERT_TRUE(PlayToTheEnd([&](RActivity* activity) { CookBadly(activity); }));
  EXPECT_LT(Level()->mScorer->GetTotalScore(), RTolvash::gLevel->mGoal);
  EXPECT_FALSE(RTolvash::gLevel->mGoalReached);
  EXPECT_EQ(Level()->GetAnimManager()->NumAnims(), 0u);
}

// The bot cooks level 1 (goal 12) well or badly.
struct LevelResult {
  const char* name;
  bool well;
  int beaten;  // levels beaten, as saved
};

std::ostream& operator<<(std::ostream& out, const LevelResult& result) {
  return out << result.name;
}

class LevelPlayResultTest : public LevelPlayTest, public testing::WithParamInterface<LevelResult> {
 protected:
  // A player whose store is on the disk.
  void SetUp() override {
    TSettings::GetInstance()->CreateNewUser("Ana");
    LevelPlayTest::SetUp();
  }
  // Well or badly.
  void CookAsTheCaseSays(RActivity* activity) {
    if (GetParam().well)
      mBot.Cook(activity);
    else
      CookBadly(activity);
  }
  // The end-of-level screen over the level, as the level's end opens it.
  bool BuildEndScreen() {
    auto* over = new RWindow;
    mPlay.Screen()->AdoptChild(over, true);
    return mPlay.BuildScreen("scripts/endlevel.lua", over);
  }
};

// The game asked to close at the first check point once the level is over, as a quit signal would as
// the end-of-level screen starts to build: the level's result is on the disk all the same, and a second
// end-of-level screen records nothing again.
TEST_P(LevelPlayResultTest, TheResultIsOnTheDiskFromTheMomentTheLevelIsOver) {
  const LevelResult& result = GetParam();
  std::string log;
  {
    const CloseWhen over([&] { return Level()->mLevelOver; });
    ASSERT_TRUE(PlayToTheEnd([&](RActivity* activity) { CookAsTheCaseSays(activity); }));
    testing::internal::CaptureStderr();
    BuildEndScreen();
    log = testing::internal::GetCapturedStderr();
  }
  EXPECT_NE(log.find("stopped: the game is closing"), std::string::npos) << log;
  const int total = Level()->mScorer->GetTotalScore();
  EXPECT_EQ(total >= RTolvash::gLevel->mGoal, result.well) << total;
  for (const char* screen : {"closed at its first check point", "built again"}) {
    const TPrefs saved(false);
    EXPECT_EQ(saved.GetInt("kx_levelsbeat", -1, 0), result.beaten) << screen;
    EXPECT_EQ(saved.GetInt("kx_numstars", -1, 0), total) << screen;
    ASSERT_TRUE(BuildEndScreen());
  }
}

// An end-of-level screen a script builds before the level is over records nothing; the level's own end
// records its result, and writes it at once though the event loop's pass holds the saves asked for.
TEST_P(LevelPlayResultTest, OnlyTheLevelsEndRecordsAndItIsWrittenAtOnce) {
  const LevelResult& result = GetParam();
  auto* early = new RWindow;
  mPlay.Screen()->AdoptChild(early, true);
  ASSERT_TRUE(mPlay.BuildScreen("scripts/endlevel.lua", early));
  EXPECT_FALSE(Level()->mResult.recorded);
  // Out of the player's way.
  mPlay.Screen()->OrphanChild(early);
  delete early;

  const TPrefs* prefs = TSettings::GetInstance()->GetPrefs();
  bool recorded = false, unsavedAsRecorded = false;
  mPlay.WatchTicks([&] {
    if (recorded || !Level()->mResult.recorded) return;
    recorded = true;
    unsavedAsRecorded = prefs->HasUnsavedValues();
  });
  {
    const TPrefs::TSaveBatch pass;
    ASSERT_TRUE(PlayToTheEnd([&](RActivity* activity) { CookAsTheCaseSays(activity); }));
  }
  mPlay.WatchTicks({});
  ASSERT_TRUE(recorded);
  EXPECT_FALSE(unsavedAsRecorded);
  const TPrefs saved(false);
  EXPECT_EQ(saved.GetInt("kx_levelsbeat", -1, 0), result.beaten);
  EXPECT_EQ(saved.GetInt("kx_numstars", -1, 0), Level()->mScorer->GetTotalScore());
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelPlayResultTest,
                         testing::Values(LevelResult{"won", true, 1}, LevelResult{"lost", false, 0}),
                         NameOfCase());

}  // namespace
