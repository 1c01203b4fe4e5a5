// The game's particle effects from the staged data, run by an effect manager and drawn on a real
// display: each shows up where it belongs and nowhere else. HM_SCREENSHOT_DIR=folder saves each.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "platform/platform.h"
#include "support/faketime.h"
#include "support/gltest.h"
#include "support/stagedasset.h"
#include "task/tasklist.h"
#include "toolkit/particle/animmanager.h"
#include "toolkit/particle/luaparticlesystem.h"
#include "toolkit/particle/scaleandrotateshape.h"
#include "toolkit/util/mousemonitor.h"

namespace {

using namespace KParticle;

// The game's cream paper.
constexpr uint32_t kPaper = 0xFBE9C9FF;

class GLGameEffectsTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    for (const char* picture : {"star", "sparkle", "glow", "bubble"})
      Stage("graphics", std::string("particles/") + picture + ".png");
    for (const char* data : {"mastery.lua", "goalreached.lua", "spatulatime.lua", "bubbles.lua",
                             "bubblestars.lua", "starmap.xml"}) {
      Stage("data", std::string("particles/") + data);
    }
    mManager = KAnimManager::Create();
  }
  ~GLGameEffectsTest() override {
    mManager.reset();
    MouseMonitor::Unload();
  }
  void Stage(const char* archive, const std::string& name) {
    const std::string bytes = StagedAsset(archive, name);
    ASSERT_FALSE(bytes.empty()) << name;
    mImages.Add(name, bytes);
  }
  // An effect of that script at the locus, adopted by the manager.
  KLuaParticleSystem* Effect(const char* script, uint32_t lifetime, const TVec2& locus,
                             TParticleFunction* shapePath = nullptr) {
    auto* effect = new KLuaParticleSystem(lifetime);
    effect->SetLocus(locus);
    if (shapePath) effect->AdoptFunctionInstance("fScaleAndRotateShape", shapePath);
    TLuaParticleSystem::gRandom->Seed(11);
    EXPECT_TRUE(effect->Init((std::string("particles/") + script + ".lua").c_str())) << script;
    mManager->AdoptAnim(effect);
    return effect;
  }
  // Runs the manager's updates for that long, then draws the effects over the paper and saves the
  // rectangle.
  void RunAndDraw(uint32_t ms, const std::string& name, const TRect& shot) {
    for (uint32_t t = 0; t < ms; t += 20) {
      mTime.Advance(20);
      mPlatform.GetTaskList()->DoAll(TTask::kIdleContext);
    }
    BeginFrame(kPaper);
    mManager->Draw();
    EndFrame();
    mDisplay.Screenshot(name, shot);
  }
  struct Changed {
    int inside = 0, outside = 0;
  };
  // The pixels that are no longer paper, inside and outside the rectangle.
  Changed ChangedPixels(const TRect& where) {
    Changed changed;
    const std::vector<TColor32> pixels = mDisplay.Pixels(TRect(0, 0, 800, 600));
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        if (Near(pixels[size_t(y) * 800 + size_t(x)], Rgba(kPaper), 6)) continue;
        ++(where.Contains(TPoint(x, y)) ? changed.inside : changed.outside);
      }
    }
    return changed;
  }

  FakeTime mTime;
  TPlatform mPlatform;
  std::shared_ptr<KAnimManager> mManager;
};

TEST_F(GLGameEffectsTest, EachEffectDrawsAroundItsPlace) {
  const struct {
    const char* script;
    uint32_t lifetime;
    TVec2 locus;
    uint32_t runFor;
    TRect where;  // every changed pixel lies inside
    int least;    // changed pixels at least
  } cases[] = {
      {"mastery", 2000, {400, 300}, 600, {200, 100, 600, 500}, 1500},
      {"bubbles", 2200, {400, 400}, 500, {330, 290, 470, 430}, 300},
      {"bubblestars", 2200, {400, 300}, 500, {350, 250, 450, 350}, 300},
      {"spatulatime", 1u << 31, {0, 0}, 600, {320, 160, 450, 340}, 300},
  };
  MouseMonitor::Get()->SetMouseLocation(TPoint(380, 300));
  for (const auto& c : cases) {
    Effect(c.script, c.lifetime, c.locus);
    RunAndDraw(c.runFor, c.script, TRect(200, 100, 600, 500));
    const Changed changed = ChangedPixels(c.where);
    EXPECT_GT(changed.inside, c.least) << c.script;
    EXPECT_EQ(changed.outside, 0) << c.script;
    mManager = KAnimManager::Create();
  }
}

TEST_F(GLGameEffectsTest, TheGoalReachedStarsFollowTheStarOutline) {
  Effect("goalreached", 1500, {780, 20}, new FScaleAndRotateShape("particles/starmap.xml", 1500));
  // Half way the outline is at scale 0.8 about (780, 20) + (-320, 240), unturned: its top point at
  // (460, 60), its middle empty.
  RunAndDraw(740, "goalreached", TRect(200, 0, 800, 600));
  const Changed changed = ChangedPixels(TRect(240, 40, 680, 470));
  EXPECT_GT(changed.inside, 10000);
  EXPECT_EQ(changed.outside, 0);
  EXPECT_TRUE(Near(mDisplay.Pixel(460, 260), Rgba(kPaper), 6));
  EXPECT_GT(ChangedPixels(TRect(440, 40, 480, 80)).inside, 100);
  // After its lifetime and one update more it is gone.
  RunAndDraw(800, "goalreached_end", TRect(200, 0, 800, 600));
  EXPECT_EQ(mManager->NumAnims(), 0u);
  EXPECT_EQ(ChangedPixels(TRect()).outside, 0);
}

}  // namespace
