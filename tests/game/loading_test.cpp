/*
 * Checks which screen RLoading::Decide() picks between levels and what it leaves behind for the
 * next call. A test sets the saved progress, the story map and two static flags, calls Decide(),
 * then compares the returned scripts and the flags with a table. The flags carry the state from
 * one call to the next, so the same progress can lead to the story, then the kitchen preparation,
 * then the level. The last test checks the progress questions on their own.
 */
#include "game/level/loading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/story.h"
#include "settingsfixture.h"
#include "toolkit/state/state.h"

namespace {

// One queued text, not six: the adjacent literals join into a single string, and the tabs and
// spaces count because the comparison is exact.
constexpr const char* kPops =
    "\tPopModal( 'kitchenprep' );\tPopModal( 'endlevel' );\tPopModal( 'tolvash' );\tPopModal( 'story' );"
    "\tPopModal( 'dangerzone' );\tPopModal( 'dangerzone_endlevel' );";
constexpr const char* kLevel = "DoModal( 'scripts/tolvash.lua' );";
constexpr const char* kPrep = "DoModal( 'scripts/kitchenprep.lua' );";
constexpr const char* kStory = "DoModal( 'scripts/story.lua' );";
constexpr const char* kDangerZone = "DoModal( 'scripts/dangerzone.lua' );";
// Unlike the other choices, this one also pops the 'loading' window itself.
constexpr const char* kCredits = "PopModal( 'loading' ); DoModal( 'scripts/credits.lua' );";
constexpr const char* kGame =
    "<dangerzone><minutes>2</minutes><goal>4000</goal><slot x=\"0\" y=\"3\"/></dangerzone>";

class LoadingTest : public SettingsTest {
 protected:
  LoadingTest() {
    // Danger-zone files for the games after levels 3 and 6; the one after level 9 is missing.
    mSandbox.Write("assets/levels/dangerzone/level01.xml", kGame);
    // No third or later game is written, so the cases with 9 and 45 levels beaten have a danger
    // zone due but go on to the kitchen preparation and the credits.
    mSandbox.Write("assets/levels/dangerzone/level02.xml", kGame);
    mSandbox.Rescan();
    Create();
  }
  // The story map and the flags are static and outlive the fixture, so without this reset one
  // test's story or flag would steer the next test.
  ~LoadingTest() override {
    RStory::STORY_MAP.clear();
    RLoading::LOADING_SENTPREP = false;
    RLoading::LOADING_SENTSTORY = false;
  }

  // Levels beaten counts finished levels, so the level to come is beaten + 1. The flags and the
  // story map are left alone; callers set those themselves.
  void Progress(int mode, int beaten, int played) {
    TSettings* settings = TSettings::GetInstance();
    settings->SetCurrentGameMode(mode);
    settings->GetState()->GetIntBlock("kx_levelsbeat")->SetValue(beaten);
    settings->GetState()->GetIntBlock("kx_dzplayed")->SetValue(played);
  }

  static std::vector<std::string> Queued(const RLoading::Decision& decision) {
    std::vector<std::string> texts;
    for (const str& text : decision.mQueued) texts.push_back(text.c_str());
    return texts;
  }
};

// In story mode the rows show an order: a danger zone that is due and has its file, then an unseen
// story, then the credits once 45 levels are beaten, then the preparation from level 4 on, then
// the level. A la carte skips danger zones and stories and uses only the preparation flag.
TEST_F(LoadingTest, TheNextScreenFollowsTheProgressTheModeAndTheFlags) {
  const int story = TSettings::kModeStory, alacarte = TSettings::kModeAlaCarte;
  const struct Case {
    const char* what;
    int mode, beaten, played;
    // The two flags are what Decide() finds on entry; prepAfter and storyAfter below are what it
    // must leave.
    bool sentPrep, sentStory, storyForNext;
    bool loadsRecipes;
    const char* choice;
    bool prepAfter, storyAfter;
  } cases[] = {
      {"first level, no story: the level with its preset dishes", story, 0, 0, false, false, false, false,
       kLevel, false, false},
      {"first level with its story", story, 0, 0, false, false, true, false, kStory, false, true},
      {"first level, story shown", story, 0, 0, false, true, true, false, kLevel, false, true},
      {"level 2", story, 1, 0, false, false, false, false, kLevel, false, false},
      {"level 3 with a story", story, 2, 0, false, false, true, false, kStory, false, true},
      {"after level 3: the danger zone", story, 3, 0, false, false, true, false, kDangerZone, false, false},
      {"level 4, danger zone played: the story first", story, 3, 1, false, false, true, false, kStory, false,
       true},
      {"level 4, story shown: the kitchen preparation", story, 3, 1, false, true, true, false, kPrep, true,
       true},
      {"level 4 after the kitchen preparation", story, 3, 1, true, true, true, true, kLevel, false, false},
      {"after level 6 with one game played", story, 6, 1, false, false, false, false, kDangerZone, false,
       false},
      {"after level 6 with two games played", story, 6, 2, false, false, false, false, kPrep, true, false},
      {"after level 9, its game's file missing", story, 9, 2, false, false, false, false, kPrep, true, false},
      {"level 11", story, 10, 3, false, false, false, false, kPrep, true, false},
      {"level 11 after the kitchen preparation", story, 10, 3, true, false, false, true, kLevel, false,
       false},
      {"all beaten, no story after: the credits", story, 45, 14, false, false, false, false, kCredits, false,
       false},
      {"all beaten, prepared: the credits, dishes loaded", story, 45, 14, true, false, false, true, kCredits,
       true, false},
      {"all beaten with a closing story", story, 45, 14, false, false, true, false, kStory, false, true},
      {"all beaten, closing story shown", story, 45, 14, false, true, true, false, kCredits, false, true},
      {"a la carte: the kitchen preparation", alacarte, 20, 0, false, false, true, false, kPrep, true, false},
      {"a la carte: then the level", alacarte, 20, 0, true, false, true, true, kLevel, false, false},
      {"a la carte with a danger zone due", alacarte, 45, 0, false, true, true, false, kPrep, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RStory::STORY_MAP.clear();
    // The key is the level to come: with 3 beaten the story sits under 4, and with all 45 beaten
    // the closing story sits under 46.
    if (c.storyForNext) RStory::STORY_MAP[uint32_t(c.beaten + 1)] = "story/story.xml";
    Progress(c.mode, c.beaten, c.played);
    RLoading::LOADING_SENTPREP = c.sentPrep;
    RLoading::LOADING_SENTSTORY = c.sentStory;

    // Called once per case, because the call itself changes the flags checked below.
    const RLoading::Decision decision = RLoading::Decide();

    std::vector<std::string> queued;
    // Recipes load when the preparation flag was set on entry, and that text must come before the
    // pops.
    if (c.loadsRecipes) queued.push_back("LoadRecipes();");
    queued.push_back(kPops);
    EXPECT_EQ(Queued(decision), queued);
    EXPECT_EQ(std::string(decision.mTransition.c_str()),
              std::string("PopModal( 'kitchenprep' ); ") + c.choice);
    EXPECT_EQ(RLoading::LOADING_SENTPREP, c.prepAfter);
    EXPECT_EQ(RLoading::LOADING_SENTSTORY, c.storyAfter);
  }
}

TEST_F(LoadingTest, RoundsOfPlayRepeatAStoryAfterALostLevelAndAlternateALaCarte) {
  RStory::STORY_MAP[11] = "story/story11.xml";
  Progress(TSettings::kModeStory, 10, 3);
  // With 10 beaten and 3 games played no danger zone is due, so the story under key 11 comes
  // first. The fourth entry is the story again because the loop clears the flags after the level.
  const char* expected[] = {kStory, kPrep, kLevel, kStory, kPrep};
  for (const char* choice : expected) {
    const RLoading::Decision decision = RLoading::Decide();
    EXPECT_EQ(std::string(decision.mTransition.c_str()), std::string("PopModal( 'kitchenprep' ); ") + choice);
    // A level window clears both flags when it is made: the lost level is met by its story again.
    if (choice == kLevel) RLoading::LOADING_SENTSTORY = RLoading::LOADING_SENTPREP = false;
  }

  Progress(TSettings::kModeAlaCarte, 10, 3);
  // The round above ends on the preparation with its flag set; left so, the first a la carte
  // choice would be the level. The story flag stays set, and a la carte is not affected by it.
  RLoading::LOADING_SENTPREP = false;
  for (const char* choice : {kPrep, kLevel, kPrep, kLevel}) {
    EXPECT_EQ(std::string(RLoading::Decide().mTransition.c_str()),
              std::string("PopModal( 'kitchenprep' ); ") + choice);
  }
}

// The rows fit a danger zone being due when beaten / 3, rounded down, exceeds the games played: 44
// / 3 gives 14, not above 14, while 45 / 3 gives 15. The answer does not depend on the game's
// file, since 42 and 45 beaten say yes with none written.
TEST_F(LoadingTest, ProgressReadsAsTheFlowNeedsIt) {
  const struct {
    int beaten, played;
    bool left, afterRails, dangerZone;
  } cases[] = {
      {0, 0, true, false, false},  {2, 0, true, false, false},  {3, 0, true, true, true},
      {3, 1, true, true, false},   {4, 1, true, true, false},   {42, 13, true, true, true},
      {44, 14, true, true, false}, {45, 14, false, true, true},
  };
  for (const auto& c : cases) {
    Progress(TSettings::kModeStory, c.beaten, c.played);
    EXPECT_EQ(RLoading::LevelsLeft(), c.left) << c.beaten;
    EXPECT_EQ(RLoading::AfterRails(), c.afterRails) << c.beaten;
    EXPECT_EQ(RLoading::DangerZoneReady(), c.dangerZone) << c.beaten << " " << c.played;
  }
}

}  // namespace
