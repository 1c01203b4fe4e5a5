// The real game from its first start through Play, a story scene and level 1 to a lost level's end, by
// Try again its story scene and level again, and from there through the pause screen back to the main
// menu: every frame the window shows is read back before it is shown, and none may be black. A screen
// that takes long to build keeps the frame before it on the window, the level's pause screen included
// while the menu is built after quitting to it; the window's first frame is the loading picture. Nothing
// here waits for a clock, so it holds on a slow machine (try it under /work/shared/tools/slowrun 15).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "gamewalkfixture.h"
#include "toolkit/widget/scorer.h"
#include "xml/stringtable.h"

namespace {

using namespace gamewalk;

// A frame whose mean brightness is below this (of 255) is black.
constexpr unsigned kBlackMean = 16;

// What a shown frame was: its mean brightness and the screen on top when it was shown.
struct ShownFrame {
  unsigned mean;
  std::string top;
};

// The mean brightness of the frame about to be shown, over every 25th row: reading the whole frame back
// at every frame would slow the game down many times on a software renderer.
unsigned MeanBrightness() {
  uint64_t sum = 0, count = 0;
  for (int y = 12; y < 600; y += 25) {
    for (const TColor32& pixel : ReadBackPixels(TRect(0, y, 800, y + 1), 600)) {
      sum += pixel.Red() + pixel.Green() + pixel.Blue();
      count += 3;
    }
  }
  return count ? unsigned(sum / count) : 0;
}

class GLScreenChangeTest : public GameWalkTest {
 protected:
  void SetUp() override {
    GameWalkTest::SetUp();
    gBeforeMain = [this](TPlatform* platform) {
      platform->GetPlatformData()->SetFrameWatcher([this] {
        const TModalWindow* top = Windows()->GetTopModalWindow();
        mFrames.push_back({MeanBrightness(), top ? top->GetName().c_str() : "(none)"});
      });
    };
  }
  void TearDown() override {
    gBeforeMain = nullptr;
    GameWalkTest::TearDown();
  }

  std::vector<ShownFrame> mFrames;
  size_t mQuitFrom = 0;  // the first frame shown after the level was played again
  std::string mMenu;     // the main menu's screen
};

// The level ends lost, with nothing scored: the skip's stars, the goal's, are taken back first.
bool LoseTheLevel() {
  RLevel* level = RTolvash::gLevel;
  if (!RTolvash::gTolvash || !level) return false;
  RTolvash::gTolvash->mScorer->AddScore(-level->mGoal, 1.0f, -1);
  RTolvash::gTolvash->DoSkip();
  return true;
}

TEST_F(GLScreenChangeTest, NoFrameShownBetweenTheScreensOfPlayIsBlack) {
  TPlatform::SetConfig(TPlatform::kCheatMode, "1");
  std::vector<Step> steps = NewPlayer("Bot");
  steps.insert(steps.end(), {
                                Click("mainmenu_play"),
                                Screen("continue"),
                                Click("continue"),
                                Until([] { return RTolvash::gTolvash && OnTop("tolvash_scorer"); }),
                                LoseTheLevel,
                                Screen("endlevel_continue"),
                                Check([] {
                                  const str retry =
                                      TPlatform::GetInstance()->GetStringTable()->GetString("endlevel_retry");
                                  EXPECT_EQ(TextOf("endlevel_continue_text"), retry.c_str());
                                }),
                                Click("endlevel_continue"),
                                Screen("continue"),
                                // Until the story scene's first frame is shown.
                                Until([this] { return mFrames.back().top == "story"; }),
                                Click("continue"),
                                Until([] { return RTolvash::gTolvash && OnTop("tolvash_scorer"); }),
                                [this] {
                                  mQuitFrom = mFrames.size();
                                  return true;
                                },
                            });
  const std::vector<Step> leave = LeaveTheLevel();
  steps.insert(steps.end(), leave.begin(), leave.end());
  steps.insert(steps.end(), {
                                // Until the menu is up and no transition runs over it.
                                Until([this] {
                                  if (gTransitionManager->GetCurrent() || !OnTop("mainmenu_play"))
                                    return false;
                                  mMenu = Windows()->GetTopModalWindow()->GetName().c_str();
                                  return true;
                                }),
                                [] {
                                  TPlatform::GetInstance()->Exit(0);
                                  return true;
                                },
                            });
  ASSERT_TRUE(Play(std::move(steps)));

  ASSERT_FALSE(mFrames.empty());
  std::set<std::string> tops;
  for (size_t i = 0; i < mFrames.size(); ++i) {
    tops.insert(mFrames[i].top);
    EXPECT_GE(mFrames[i].mean, kBlackMean)
        << "frame " << i << " of " << mFrames.size() << ", " << mFrames[i].top << " on top";
  }
  for (const char* screen : {"loading", "story", "tolvash", "endlevel"})
    EXPECT_EQ(tops.count(screen), 1u) << screen << " was shown";
  // The menu was shown after the quit, and no frame of it was black.
  ASSERT_LT(mQuitFrom, mFrames.size());
  EXPECT_GT(std::count_if(mFrames.begin() + std::ptrdiff_t(mQuitFrom), mFrames.end(),
                          [this](const ShownFrame& frame) { return frame.top == mMenu; }),
            0);
}

}  // namespace
