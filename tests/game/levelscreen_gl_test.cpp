// The game's level screen drawn on its staged pictures, as the bot cooks: level 1 in English and its toast
// left to burn, then in every language the tips of every level read one by one (none covering what the
// player needs while it is up), the tutorials of levels 2 and 3 (two bars at once; a step that mixes
// presses and a stir), that step's gauge and a stir the wrong way, each screen looked at as a player would
// (screenlook.h). HM_SCREENSHOT_DIR=folder saves level1_*.png and level<N>_*_<language>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/activity/activity.h"
#include "game/activity/activityscore.h"
#include "game/activity/complex.h"
#include "game/activity/gesture.h"
#include "game/activity/recipe.h"
#include "game/activity/simpleaction.h"
#include "game/activity/timed.h"
#include "game/level/activitybar.h"
#include "game/level/activitytutorial.h"
#include "game/level/characterengine.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "game/level/tutorialarrow.h"
#include "game/shell/language.h"
#include "game/shell/settings.h"
#include "render/renderer.h"
#include "screenlook.h"
#include "sprite/animatedsprite.h"
#include "sprite/animatedtexture.h"
#include "support/casename.h"
#include "support/gameplay.h"
#include "support/gltestdisplay.h"
#include "toolkit/state/block.h"
#include "toolkit/state/state.h"
#include "widget/text.h"
#include "window/windowmanager.h"
#include "xml/stringtable.h"

namespace {

// The game's level screen drawn on its staged pictures while the bot cooks level 1.
class GLLevelScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mDisplay.IsOpen());
    mScreen.StagePictures();
    mPlay.Platform().SetUpMiniVecDraw();
    ASSERT_NE(mScreen.Open(), nullptr);
  }
  void Shot(const std::string& name) { ASSERT_TRUE(mDisplay.ScreenshotOf(mPlay.Manager(), name)); }

  GLTestDisplay mDisplay;
  GamePlay mPlay;
  LevelScreen mScreen{mPlay};
  ActivityBot mBot{mPlay};
};

// Bar 0's activity of that kind, once it is placed, in place and faded in.
RActivity* WaitFor(GamePlay& play, RActivityBar* bar, RActivityType::EActivity kind) {
  RActivity* found = nullptr;
  play.RunUntil(
      [&] {
        for (RActivity* activity : bar->mSlots) {
          if (activity && activity->mType == kind && !activity->mFinished && !activity->mFade &&
              bar->GetRect().left == bar->mTargetPos.x)
            found = activity;
        }
        return found != nullptr;
      },
      20000);
  return found;
}

TEST_F(GLLevelScreenTest, LevelOneInProgress) {
  RActivityBar* bar = mScreen.Level()->mBars[0];
  RActivity* chop = WaitFor(mPlay, bar, RActivityType::eClick);
  ASSERT_NE(chop, nullptr);
  mPlay.Run(300);
  Shot("level1_appetizer");
  mBot.Click(chop, 2);
  mPlay.Run(200);
  Shot("level1_chopping");
  mBot.Cook(chop);
  // The first tutorial's OK once the chopping is done; the next one explains the toast's timer.
  ASSERT_TRUE(mPlay.RunUntil([&] { return mBot.CloseTutorials(mScreen.Level()); }, 2000));
  ASSERT_TRUE(mPlay.RunUntil([&] { return bar->mTutorial && bar->mTutorial->mId == 2; }, 2000));
  mPlay.Run(600);
  Shot("level1_tutorial_timer");
  auto* toast = static_cast<RTimed*>(WaitFor(mPlay, bar, RActivityType::eTimed));
  ASSERT_NE(toast, nullptr);
  mBot.Click(toast, 1);
  mPlay.RunUntil([&] { return toast->mProgress + 100 >= unsigned(toast->mTarget); }, 10000);
  Shot("level1_toasting");
  mBot.Click(toast, 1);
  ASSERT_TRUE(mPlay.RunUntil(
      [&] {
        mBot.CloseTutorials(mScreen.Level());
        return bar->mFinalPlaced;
      },
      10000));
  mPlay.Run(4000);
  Shot("level1_served");
  // The entree, cooked as well as the bot can, shot half-way.
  ASSERT_TRUE(mPlay.RunUntil([&] { return mScreen.Level()->mEntreesLoaded; }, 20000));
  mPlay.Run(1000);
  for (RActivity* activity : bar->mSlots) {
    if (activity && activity->mType != RActivityType::eFinalDish) {
      Shot("level1_entree");
      break;
    }
  }
}

// Level 1's toast started and left to burn, once the chopping has been counted: it ends by itself at its
// time, scored half, and the chef, free to react (he does not idle here), sighs; the dish loses the stars
// a good toast brings.
TEST_F(GLLevelScreenTest, AToastLeftToBurnMakesTheChefSigh) {
  RTolvash* level = mScreen.Level();
  RCharacterEngine* chef = level->mChef.get();
  ASSERT_TRUE(chef && chef->mSad[0] && chef->mHappy[0]);
  chef->mIdler->mNextIdle = std::numeric_limits<uint32_t>::max();
  RActivityBar* bar = level->mBars[0];
  RActivity* chop = WaitFor(mPlay, bar, RActivityType::eClick);
  ASSERT_NE(chop, nullptr);
  mBot.Cook(chop);
  auto* toast = static_cast<RTimed*>(WaitFor(mPlay, bar, RActivityType::eTimed));
  ASSERT_NE(toast, nullptr);
  ASSERT_TRUE(mPlay.RunUntil(
      [&] {
        mBot.CloseTutorials(level);
        const bool chopGone =
            std::find(std::begin(bar->mSlots), std::end(bar->mSlots), chop) == std::end(bar->mSlots);
        return chopGone && !chef->IsAnimating();
      },
      20000));
  const size_t scored = bar->mRecipe->mScores.size();
  ASSERT_TRUE(mBot.Start(toast));
  ASSERT_TRUE(mPlay.RunUntil([&] { return toast->mFinished; }, toast->mNeeded + 1000));
  EXPECT_EQ(toast->mProgress, toast->mNeeded);
  EXPECT_LE(toast->mScore->GetScore(), 50.0f);
  ASSERT_TRUE(mPlay.RunUntil(
      [&] {
        mBot.CloseTutorials(level);
        return bar->mRecipe->mScores.size() > scored;
      },
      20000));
  EXPECT_LE(bar->mRecipe->mScores.back(), 50.0f);
  const std::shared_ptr<TAnimatedTexture>& shown = chef->mSprite->GetAnimatedTexture();
  EXPECT_NE(std::find(std::begin(chef->mSad), std::end(chef->mSad), shown), std::end(chef->mSad))
      << "the chef does not sigh";
  mPlay.Run(600);
  Shot("level1_toast_burnt");
  ASSERT_TRUE(mPlay.RunUntil(
      [&] {
        mBot.CloseTutorials(level);
        return bar->mFinalPlaced;
      },
      20000));
  EXPECT_LT(bar->mRecipe->GetStars(1.0f), 4u);
}

// Levels of the story on the level screen in one language.
class LevelsInLanguage {
 public:
  explicit LevelsInLanguage(const std::string& language) {
    mScreen.StagePictures();
    mPlay.Platform().SetUpMiniVecDraw();
    const std::string strings = "strings/" + language + "/strings.xml";
    EXPECT_TRUE(mPlay.Stage("data", strings));
    EXPECT_TRUE(mPlay.Platform().GetStringTable()->LoadStringTable(strings.c_str()));
  }
  // The level of that number, at its first course or at its entrees (its appetizers served), in place of
  // the one before (the level screen takes the last away).
  RTolvash* Open(unsigned number, bool fromEntrees) {
    if (mLevel) {
      mLevel->GetParent()->OrphanChild(mLevel);
      delete mLevel;
      mPlay.Run(GamePlay::kTick);
    }
    TSettings::GetInstance()->GetState()->GetIntBlock("kx_levelsbeat")->SetValue(int(number) - 1);
    RTolvash::DeleteLevel();
    RTolvash::gLevel = new RLevel(number);
    if (fromEntrees) {
      for (RRecipe*& appetizer : RTolvash::gLevel->mAppetizers) {
        delete appetizer;
        appetizer = nullptr;
      }
    }
    mLevel = mScreen.Open();
    return mLevel;
  }

  // The screen, drawn, looked at; its faults fail the test.
  void Look(const std::string& name) {
    ASSERT_TRUE(mDisplay.ScreenshotOf(mPlay.Manager(), name));
    ASSERT_TRUE(TRenderer::GetInstance()->BeginDraw(false));
    const std::vector<std::string> faults = screenlook::Look(mPlay.Manager(), name);
    TRenderer::GetInstance()->EndDraw(false);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  }
  // The bar's tutorial of that id has faded in.
  bool TutorialShown(unsigned bar, int id) const {
    const auto& tutorial = mLevel->mBars[bar]->mTutorial;
    const TText* title = tutorial && tutorial->mId == id && tutorial->mWindow
                             ? tutorial->mWindow->GetChildText("tutorial_title", -1)
                             : nullptr;
    return title && title->GetAlpha() >= 1;
  }

  GLTestDisplay mDisplay;
  GamePlay mPlay;
  LevelScreen mScreen{mPlay};
  ActivityBot mBot{mPlay};
  RTolvash* mLevel = nullptr;
};

// A player who reads each tip of a level before working its step: every tip opens while its step is the
// one to do on its bar (the steps before it done, it not yet started), and a step that runs by itself
// once started shows what to do at its marks before it starts. Each tip is looked at as it opens and
// with its OK.
class TipWalk {
 public:
  TipWalk(LevelsInLanguage& levels, std::string language) : mLevels(levels), mLanguage(std::move(language)) {}

  // Plays the open level until each of its tutorials has been read to its OK; whether that came within
  // limit ms. At every moment a tip is up, it covers nothing the player works or reads meanwhile.
  bool ReadEveryTip(uint32_t limit) {
    RTolvash* level = mLevels.mLevel;
    // A level before this one may have left its tutorials' addresses to this one's.
    mOpened.clear();
    mLookedOpen.clear();
    mLookedOk.clear();
    std::set<std::string> covers;
    const bool read = mLevels.mPlay.RunUntil(
        [&] {
          for (std::string& fault : screenlook::TipCoverFaults(level))
            covers.insert(fault + " in " + mLanguage);
          for (RActivityBar* bar : level->mBars) {
            if (!Read(bar)) return false;
          }
          mLevels.mBot.CloseTutorials(level);
          if (AllClosed()) return true;
          if (RActivity* next = mLevels.mBot.NextActivity(level)) {
            ExpectTaughtBeforeItStarts(next);
            const std::shared_ptr<RActivityTutorial> tutorial = next->mBar->mTutorial;
            mLevels.mBot.Cook(next);
            if (tutorial && tutorial->mArrow) {
              EXPECT_EQ(tutorial->mArrow->GetAlpha(), 0)
                  << Name(*tutorial) << ": the arrow stays once pressed";
            }
          }
          return false;
        },
        limit);
    EXPECT_TRUE(covers.empty()) << ::testing::PrintToString(covers);
    return read;
  }

 private:
  // Looks at the bar's tip once it has opened (a comment's once its OK shows) and once its OK shows;
  // false while the player still reads.
  bool Read(RActivityBar* bar) {
    const std::shared_ptr<RActivityTutorial> tutorial = bar->mTutorial;
    if (!tutorial || !tutorial->mWindow || tutorial->mFadingOut) return true;
    const RActivityTutorial* tip = tutorial.get();
    RWindow* card = tutorial->mWindow;
    if (mOpened.insert(tip).second) ExpectItsStepIsTheOneToDo(bar, *tutorial);
    if (!tutorial->mIsComment && !mLookedOpen.count(tip)) {
      if (card->GetChildText("tutorial_title", -1)->GetAlpha() < 1) return false;
      mLookedOpen.insert(tip);
      mLevels.Look(Name(*tutorial) + "_open_" + mLanguage);
      ExpectAnArrowAtItsStep(bar, *tutorial);
    }
    if (tutorial->GetCurrentStep() == int(RActivityTutorial::kSteps) && !mLookedOk.count(tip)) {
      if (card->GetChildText("tutorial_ok_button_up", -1)->GetAlpha() < 1) return false;
      mLookedOk.insert(tip);
      mLevels.Look(Name(*tutorial) + "_ok_" + mLanguage);
    }
    return true;
  }

  // "level3_mixed" for the tutorial titled "tut_mixed_title" of level 3.
  static std::string Name(const RActivityTutorial& tutorial) {
    std::string title = tutorial.mTitle.c_str();
    title = title.substr(4, title.size() - 4 - 6);
    return "level" + std::to_string(RTolvash::gLevel->mNumber) + "_" + title;
  }

  void ExpectItsStepIsTheOneToDo(RActivityBar* bar, const RActivityTutorial& tutorial) const {
    if (tutorial.mIsComment) return;
    const std::string name = Name(tutorial) + " in " + mLanguage;
    int slot = -1;
    for (int i = 0; i < int(RActivityBar::kSlots); ++i) {
      if (bar->IsTutorialActivity(bar->mSlots[i])) slot = i;
    }
    ASSERT_GE(slot, 0) << name << ": its step is not on the bar";
    const RActivity* step = bar->mSlots[slot];
    const auto* timed = dynamic_cast<const RTimed*>(step);
    EXPECT_TRUE(step->mProgress == 0 && !step->mFinished && !(timed && timed->mStarted))
        << name << ": its step was started before the tip";
    for (int i = 0; i < slot; ++i) {
      EXPECT_TRUE(!bar->mSlots[i] || bar->mSlots[i]->mFinished)
          << name << ": step " << bar->mSlots[i]->mId << " before it is still to do";
    }
  }

  // A step that shows no arrow of its own has the tip's arrow, in its picture.
  void ExpectAnArrowAtItsStep(RActivityBar* bar, const RActivityTutorial& tutorial) const {
    const std::string name = Name(tutorial) + " in " + mLanguage;
    RActivity* step = nullptr;
    for (RActivity* activity : bar->mSlots) {
      if (bar->IsTutorialActivity(activity)) step = activity;
    }
    ASSERT_NE(step, nullptr) << name;
    if (TWindow::GetCast<RGesture>(step)) return;
    ASSERT_NE(tutorial.mArrow, nullptr) << name << ": no arrow";
    EXPECT_GE(tutorial.mArrow->GetAlpha(), 1.0f) << name;
    const TRect rect = screenlook::ScreenRect(step);
    const TVec2 point = tutorial.mArrow->mPoint;
    EXPECT_TRUE(point.x > float(rect.left) && point.x < float(rect.right) && point.y > float(rect.top) &&
                point.y < float(rect.bottom))
        << name << ": the arrow points off its step";
  }

  // A step that runs by itself once started: its tip shows what to do once it runs before the start.
  void ExpectTaughtBeforeItStarts(RActivity* next) const {
    RActivityBar* bar = next->mBar;
    const auto* timed = dynamic_cast<const RTimed*>(next);
    if (!timed || timed->mStarted || !bar || !bar->IsTutorialActivity(next)) return;
    const RActivityTutorial& tutorial = *bar->mTutorial;
    EXPECT_GE(tutorial.GetCurrentStep(), 2) << Name(tutorial) << " in " << mLanguage;
    EXPECT_GE(tutorial.mWindow->GetChildText("tutorial_body_2", -1)->GetAlpha(), 1.0f)
        << Name(tutorial) << " in " << mLanguage << ": what to do at the marks is not read before the start";
  }

  bool AllClosed() const {
    for (const auto& tutorial : RTolvash::gLevel->mTutorials) {
      if (!tutorial->mFadingOut) return false;
    }
    for (const RActivityBar* bar : mLevels.mLevel->mBars) {
      if (bar->mTutorial) return false;
    }
    return true;
  }

  LevelsInLanguage& mLevels;
  std::string mLanguage;
  std::set<const RActivityTutorial*> mOpened, mLookedOpen, mLookedOk;
};

class GLLevelTutorialsTest : public testing::TestWithParam<const char*> {};

// The levels that have tips: the first column of data/tutorials.tsv.
std::set<unsigned> LevelsWithTips() {
  std::set<unsigned> levels;
  std::ifstream table(std::string(HM_SOURCE_DIR) + "/data/tutorials.tsv");
  for (std::string line; std::getline(table, line);) {
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
      levels.insert(unsigned(std::stoul(line)));
  }
  return levels;
}

// Every level with tips, read tip by tip.
TEST_P(GLLevelTutorialsTest, EachTipOpensWhenItsStepIsTheOneToDoAndTeachesBeforeItsMarks) {
  const std::string language = GetParam();
  LevelsInLanguage levels(language);
  TipWalk walk(levels, language);
  const std::set<unsigned> numbers = LevelsWithTips();
  ASSERT_FALSE(numbers.empty());
  for (unsigned number : numbers) {
    ASSERT_NE(levels.Open(number, false), nullptr) << number;
    EXPECT_TRUE(walk.ReadEveryTip(240000)) << number;
  }
}

TEST_P(GLLevelTutorialsTest, TwoBarsAtOnceAndAStepThatMixesPressesAndAStir) {
  const std::string language = GetParam();
  LevelsInLanguage levels(language);
  ASSERT_NE(levels.Open(2, false), nullptr);
  ASSERT_TRUE(levels.mPlay.RunUntil([&] { return levels.TutorialShown(0, 7); }, 5000));
  levels.Look("level2_twobars_" + language);

  ASSERT_NE(levels.Open(3, true), nullptr);
  // The spaghetti's simmering, on the bottom bar, opens the tutorial of a step that mixes presses and a
  // stir once its pasta has boiled.
  RActivityBar* bar = levels.mLevel->mBars[2];
  auto* boil = static_cast<RTimed*>(WaitFor(levels.mPlay, bar, RActivityType::eTimed));
  ASSERT_NE(boil, nullptr);
  EXPECT_EQ(bar->mTutorial, nullptr) << "no tip while the pasta is to boil first";
  levels.mBot.Cook(boil);
  ASSERT_TRUE(levels.mPlay.RunUntil([&] { return levels.TutorialShown(2, 9); }, 5000));
  auto* simmer = TWindow::GetCast<RComplex>(bar->mRecipe->GetActivity(2));
  ASSERT_NE(simmer, nullptr);
  levels.Look("level3_mixed_" + language);

  // Started, it runs to its stir (a long frame gets there); the player stirs it the wrong way round,
  // holding the button.
  ASSERT_TRUE(levels.mBot.Start(simmer));
  const RSimpleAction* stir = nullptr;
  for (const RSimpleAction* step : simmer->mSimpleActions) {
    if (!stir && RActivityType::IsCircle(step->mType)) stir = step;
  }
  ASSERT_NE(stir, nullptr);
  levels.mPlay.Jump(uint32_t(stir->mProgressA * float(simmer->mNeeded) / 100));
  ASSERT_TRUE(levels.mPlay.RunUntil([&] { return simmer->mCurrent == stir; }, 1000));
  levels.mPlay.Run(600);
  levels.Look("level3_mixed_stir_" + language);
  const TPoint centre = ActivityBot::Centre(simmer);
  const double turn = simmer->mCurrent->mType == RActivityType::eCircleLeft ? -1 : 1;  // the other way
  auto at = [&](double degrees) {
    const double radians = degrees * 3.14159265358979 / 180;
    return TPoint(centre.x + int(std::lround(40 * std::cos(radians))),
                  centre.y - int(std::lround(40 * std::sin(radians))));
  };
  levels.mPlay.Press(at(0));
  for (int move = 1; move <= 100; ++move) {
    levels.mPlay.Move(at(turn * 3 * move));
    if (move % 4 == 0) levels.mPlay.Run(GamePlay::kTick);
  }
  EXPECT_TRUE(simmer->mWrongWaySign.mWrongWay) << "the stir goes the wrong way";
  levels.mPlay.Run(200);
  levels.Look("level3_wrongway_" + language);
  levels.mPlay.Release(at(turn * 300));
}

INSTANTIATE_TEST_SUITE_P(GLLanguages, GLLevelTutorialsTest, testing::ValuesIn(RLanguage::kCodes),
                         NameOfCase());

}  // namespace
