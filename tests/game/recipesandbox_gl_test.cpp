#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "game/activity/activity.h"
#include "game/activity/animrule.h"
#include "game/activity/recipe.h"
#include "game/level/activitybar.h"
#include "game/level/tolvash.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "sound/soundmanager.h"
#include "sprite/animatedsprite.h"
#include "support/gameplay.h"
#include "support/gltestdisplay.h"
#include "toolkit/sound/soundmanager.h"
#include "window/windowmanager.h"
#include "xml/stringtable.h"

namespace {

const char* const kRuleKinds[] = {"static",     "mousestate",    "frameprogress", "progressgesture",
                                  "continuous", "dropfade",      "playfade",      "withsimple",
                                  "moveanim",   "alphaprogress", "setframeanim",  "progressother"};

// The recipe file's word for the rule's kind.
std::string KindOf(const RAnimRule& rule) {
  for (const char* kind : kRuleKinds) {
    if (typeid(rule) == typeid(*RAnimRule::Create(kind))) return kind;
  }
  return "?";
}

// The game's recipes on the level screen of the Italian kitchen, with the built pictures, labels and
// sounds, and the game's sound manager on a mixer without a device. Every tick it notes which kinds of
// rule were in play and which rule sounds started.
class GLRecipeSandboxTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mDisplay.IsOpen());
    ASSERT_TRUE(mPlay.StageCookingScreen());
    ASSERT_TRUE(mPlay.Stage("graphics", "backgrounds/italian.png"));
    ASSERT_TRUE(mPlay.Platform().GetStringTable()->LoadStringTable("strings/en/strings.xml"));
    mPlay.Platform().SetUpMiniVecDraw();
    ASSERT_TRUE(mSound.GetOutput().OpenWithoutDevice(44100));
    ASSERT_TRUE(mSound.Init());
    VSoundManager::CreateSoundManager();
    mPlay.WatchTicks([this] { Watch(); });
  }
  void TearDown() override {
    mSandbox.reset();
    VSoundManager::DeleteSoundManager();
  }

  void Cook(const CookingSandbox::Course& appetizers, const CookingSandbox::Course& entrees = {}) {
    for (const auto* course : {&appetizers, &entrees}) {
      for (const std::string& recipe : course->bars) {
        if (recipe.empty()) continue;
        ASSERT_TRUE(mPlay.StageRecipe(recipe)) << recipe << " or what it names was not built";
      }
    }
    mSandbox = std::make_unique<CookingSandbox>(mPlay, appetizers, entrees);
    mSandbox->Level()->SetTexture(TTexture::Get("backgrounds/italian.png", 0), 1.0f);
  }
  // Notes the kinds of rule in play and the rule sounds started.
  void Watch() {
    if (!mSandbox) return;
    for (unsigned bar = 0; bar < RTolvash::kBars; ++bar) {
      for (RActivity* activity : mSandbox->Bar(bar)->mSlots) {
        if (!activity) continue;
        for (RAnimRule* rule : activity->mAnimRules) {
          if (rule->mSprite->mVisible) mShown.insert(KindOf(*rule));
          if (rule->mSound && rule->mSound->mInstance) mHeard.insert(rule->mSound->mFile.c_str());
        }
      }
    }
  }
  // Runs until the bar holds the activity, and on through its fade-in.
  RActivity* WaitFor(unsigned bar, unsigned id) {
    EXPECT_TRUE(mPlay.RunUntil([&] { return mSandbox->Placed(bar, id); }, 8000)) << bar << " " << id;
    mPlay.Run(600);
    return mSandbox->Placed(bar, id);
  }
  // Cooks the placed activity as the bot does, ticking between its presses.
  void CookPlaced(unsigned bar, unsigned id) {
    RActivity* activity = WaitFor(bar, id);
    ASSERT_NE(activity, nullptr) << bar << " " << id;
    mBot.Cook(activity);
    mPlay.Run(GamePlay::kTick);
    ASSERT_TRUE(mPlay.RunUntil([&] { return !mSandbox->Placed(bar, id); }, 15000)) << bar << " " << id;
  }
  void Draw(const std::string& name) { ASSERT_TRUE(mDisplay.ScreenshotOf(mPlay.Manager(), name)); }

  GLTestDisplay mDisplay;
  GamePlay mPlay;
  TSoundManager mSound;
  ActivityBot mBot{mPlay};
  std::unique_ptr<CookingSandbox> mSandbox;
  std::set<std::string> mShown;
  std::set<std::string> mHeard;
};

// Four dishes of the first levels hold between them a step of every kind and every kind of rule: the bot
// cooks each step, and each kind of rule comes into play and each rule sound starts on the way.
TEST_F(GLRecipeSandboxTest, TheFirstDishesShowEveryKindOfRuleWithItsSounds) {
  mBot.SetPace(10);  // a turn of the spoon in about 300 ms, so the rules see the hand move
  Cook({{"recipes/italian/r00.xml", "recipes/italian/r04.xml"}},
       {{"recipes/italian/r01.xml", "recipes/italian/r03.xml"}});
  mPlay.Run(1000);
  Draw("sandbox_appetizers");
  for (unsigned id : {1, 2}) CookPlaced(0, id);
  for (unsigned id : {1, 2, 3}) CookPlaced(1, id);
  ASSERT_TRUE(mPlay.RunUntil([&] { return mSandbox->Bar(0)->mRecipe->mName == "recipe_name_01"; }, 30000));
  mPlay.Run(1000);
  Draw("sandbox_entrees");
  for (unsigned id : {1, 2, 3}) CookPlaced(0, id);
  for (unsigned id : {1, 2}) CookPlaced(1, id);
  mPlay.Run(2000);
  Draw("sandbox_served");

  for (const char* kind : kRuleKinds) EXPECT_TRUE(mShown.count(kind)) << kind << " never came into play";
  for (const char* sound :
       {"chop", "sizzle_loop", "shake", "roll", "tick", "boil_loop", "whoosh", "splash", "stir"})
    EXPECT_TRUE(mHeard.count(std::string("audio/sfx/") + sound + ".ogg")) << sound << " never played";
  for (unsigned bar : {0, 1}) EXPECT_GE(mSandbox->Bar(bar)->mRecipe->GetStars(), 5u) << bar;
}

// A player's look at chopping and stirring: the knife comes down at each press and goes up at each
// release while the tomato falls apart into slices; the spoon goes round the pot as the cream is stirred.
TEST_F(GLRecipeSandboxTest, ChoppingAndStirringMoveWithThePlayer) {
  Cook({{"recipes/italian/r00.xml", "recipes/italian/r05.xml"}});
  RActivity* chop = WaitFor(0, 1);
  RActivity* stir = WaitFor(1, 1);
  ASSERT_TRUE(chop && stir);
  RAnimRule* knife = chop->GetAnimRule("knife");
  RAnimRule* tomato = chop->GetAnimRule("food");
  RAnimRule* spoon = stir->GetAnimRule("spoon");
  ASSERT_TRUE(knife && tomato && spoon);
  Draw("chop_1_ready");
  EXPECT_EQ(knife->GetCurrentFrame(), 0u);
  EXPECT_EQ(tomato->GetCurrentFrame(), 0u) << "whole";

  const TPoint board = ActivityBot::Centre(chop);
  mPlay.Press(board);
  mPlay.Run(GamePlay::kTick);
  EXPECT_EQ(knife->GetCurrentFrame(), 1u) << "down on the board";
  Draw("chop_2_pressed");
  mPlay.Release(board);
  mBot.Click(chop, 1);
  mPlay.Run(GamePlay::kTick);
  EXPECT_EQ(knife->GetCurrentFrame(), 0u) << "up again";
  EXPECT_EQ(tomato->GetCurrentFrame(), 4u) << "half cut after two of four presses";
  Draw("chop_3_half");

  Draw("stir_1_ready");
  mBot.SetPace(10);
  const unsigned start = spoon->GetCurrentFrame();
  mBot.Circle(
      stir, RActivityType::eCircleRight, 360, [&] { return stir->mProgress * 2 >= stir->mNeeded; }, 1);
  mPlay.Run(GamePlay::kTick);
  EXPECT_NE(spoon->GetCurrentFrame(), start) << "the spoon has gone round";
  Draw("stir_2_half");
  mBot.Cook(stir);
  mPlay.Run(GamePlay::kTick);
  EXPECT_TRUE(stir->mFinished);
  Draw("stir_3_done");
}

}  // namespace
