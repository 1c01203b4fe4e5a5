// The story played from the first level to the credits on the real game and its staged data: every
// screen of the flow comes and goes as the loading screen decides, the story scenes, the danger zone's
// explanation and the ends of the levels and danger zones are gone through by their buttons, the
// kitchen preparation gets a menu, and the levels and danger zones are skipped as cheat mode allows
// (their play is not the point here). The game's clock runs a few frames a pass. HM_SCREENSHOT_DIR=folder
// saves the ends of some levels and the credits.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/kitchen/dish.h"
#include "game/kitchen/recipetab.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "game/powerup/powerupmanager.h"
#include "gamewalkfixture.h"
#include "toolkit/state/state.h"
#include "toolkit/util/util.h"

namespace {

using namespace gamewalk;

// Three frames of 16 ms a pass: the screens come and go as they do in play, in a third of the passes.
constexpr uint32_t kFrameMs = 48;

class GLStoryFlowTest : public GameWalkTest {
 protected:
  // Plays the screens as they come until the credits show. It acts once on each screen, again when its
  // press was lost, and counts the screens it met by name.
  class Director {
   public:
    // The ends of these levels are photographed under the names given.
    explicit Director(std::map<unsigned, std::string> shots) : mShots(std::move(shots)) {}

    bool operator()() {
      TModalWindow* top = Windows()->GetTopModalWindow();
      if (!top || (gTransitionManager && gTransitionManager->GetCurrent())) return false;
      if (OnTop("credits_scroller")) return true;
      if (top->GetWindowId() != mScreen) {
        mScreen = top->GetWindowId();
        mDone = false;
        // A screen seen again after a pause on top of it is not counted again.
        if (mCounted.insert(mScreen).second) ++mSeen[top->GetName().c_str()];
      }
      // A press can come before its button shows, or be lost: it is made again until the screen goes.
      if (mDone && ++mWaited < kRetryPasses) return false;
      mWaited = 0;
      mDone = Act(top->GetName().c_str());
      return false;
    }

    const std::map<std::string, int>& Seen() const { return mSeen; }

   private:
    static constexpr int kRetryPasses = 200;
    static constexpr int kResultTop = 46;  // where the danger zone's result comes to rest

    // What the screen asks for; true once it is done.
    bool Act(const std::string& name) {
      // Another test's window on the same display server can take the focus, which pauses a level.
      if (Paused()) return Click("pause_resume")();
      if (OnTop("dangerzone_tutorial_ok")) {
        mMetDangerZoneTutorial = true;
        return Click("dangerzone_tutorial_ok")();
      }
      if (OnTop("dangerzone_shuffle_ok")) return Click("dangerzone_shuffle_ok")();
      if (name == "story") return Click("continue")();
      if (name == "kitchenprep") return PlanMenu();
      if (name == "endlevel") return EndOfLevel();
      if (name == "dangerzone") return SkipDangerZone();
      if (name == "dangerzone_endlevel") return EndOfDangerZone();
      if (name == "tolvash" && RTolvash::gTolvash) RTolvash::gTolvash->DoSkip();
      return true;
    }

    // The first game explains itself at its first rest, before the skip.
    bool SkipDangerZone() const {
      if (!mMetDangerZoneTutorial) return false;
      return Click("dangerzone_skip")();
    }
    // Once the result has dropped into place.
    static bool EndOfDangerZone() {
      TWindow* result = OnTop("dangerzone_results_window");
      if (!result || result->GetRect().top != kResultTop) return false;
      return Click("dangerzone_results_continue")();
    }

    // A dish of each course the level needs, bought or not, and on to the level as the screen's continue
    // button goes on: the level is skipped anyway.
    static bool PlanMenu() {
      RLevel* level = RTolvash::gLevel;
      if (!level) return false;
      for (RDish* dish : RRecipeTab::GetCurrentDishList()) {
        if (level->GetNumChosen(dish->mCourse) < level->GetDishesNeeded(dish->mCourse))
          level->DishToCourse(dish->mXmlFile, dish->mCourse, true);
      }
      RUtil::DoLuaString("ContinueFromKitchenPrep();");
      return true;
    }
    bool EndOfLevel() {
      const auto shot = mShots.find(RTolvash::gLevel ? RTolvash::gLevel->mNumber : 0);
      if (!OnTop("endlevel_continue")->IsShownUpToModal()) return false;
      if (shot != mShots.end()) Shot(shot->second.c_str())();
      return Click("endlevel_continue")();
    }

    std::map<unsigned, std::string> mShots;
    std::map<std::string, int> mSeen;
    std::set<int32_t> mCounted;  // the ids of the screens counted
    int32_t mScreen = -1;        // the top modal window's id
    bool mDone = false;
    bool mMetDangerZoneTutorial = false;
    int mWaited = 0;
  };
};

TEST_F(GLStoryFlowTest, TheStoryPlaysFromTheFirstLevelToTheCredits) {
  TPlatform::SetConfig(TPlatform::kCheatMode, "1");
  Director director({{1, "story_endlevel_01"}, {16, "story_endlevel_16"}, {45, "story_endlevel_45"}});
  std::vector<Step> steps = NewPlayer("Bot");
  steps.insert(steps.end(), {
                                // The tutorials of the kitchen preparation are for another test.
                                Check([] {
                                  RState* state = TSettings::GetInstance()->GetState();
                                  for (const char* seen : {"kx_seenkptutorial", "kx_seenkptutorial2"})
                                    state->GetBoolBlock(seen)->SetValue(true);
                                }),
                                Click("mainmenu_play"),
                                [&director] { return director(); },
                                Check([] {
                                  RState* state = TSettings::GetInstance()->GetState();
                                  EXPECT_EQ(state->GetIntBlock("kx_levelsbeat")->GetValue(), 45);
                                  EXPECT_GE(state->GetIntBlock("kx_numstars")->GetValue(), 45 * 9);
                                  EXPECT_EQ(state->GetIntBlock("kx_dzplayed")->GetValue(), 14);
                                  EXPECT_TRUE(state->GetBoolBlock("kx_seendztutorial")->GetValue());
                                  // Every danger zone won its power-up, and no level spent one.
                                  int powerups = 0;
                                  for (int powerup = 0; powerup < RPowerupManager::kNumPowerups; ++powerup)
                                    powerups += RPowerupManager::GetInstance()->GetNumberOf(
                                        RPowerupManager::EPowerup(powerup));
                                  EXPECT_EQ(powerups, 14);
                                }),
                                Shot("story_credits"),
                                Click("back"),
                                Screen("mainmenu_play"),
                                Click("mainmenu_quit"),
                                Screen("quit_yes"),
                                Click("quit_yes"),
                            });
  EXPECT_TRUE(Play(std::move(steps), kFrameMs));
  // An unnamed screen is known by its file.
  const std::map<std::string, int> expected = {{"story", 3},       {"kitchenprep", 42},
                                               {"tolvash", 45},    {"endlevel", 45},
                                               {"dangerzone", 14}, {"scripts/dangerzonetutorial.lua", 1},
                                               {"loading", 105},   {"dangerzone_endlevel", 14}};
  for (const auto& [screen, count] : expected) {
    const auto seen = director.Seen().find(screen);
    EXPECT_EQ(seen == director.Seen().end() ? 0 : seen->second, count) << screen;
  }
}

}  // namespace
