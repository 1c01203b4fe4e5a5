/*
 * Drives alpha fades as tasks of a modal screen and checks the values they report over time.
 * Recording wraps a fade class and writes its values and completions into a FadeLog, which the
 * test owns because a fade is deleted once it has ended. The first tick counts no time, so tick n
 * reports the value at (n - 1) * 16 ms, and a fade ends at the first tick at or past its duration.
 */
#include "toolkit/fade/alphatask.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sprite/sprite.h"
#include "support/windowfixture.h"
#include "toolkit/fade/spritefade.h"

namespace {

// What a fade reported: every value, then how often it completed.
struct FadeLog {
  std::vector<float> values;
  int completions = 0;
};

template <class Base>
class Recording : public Base {
 public:
  template <class... Args>
  explicit Recording(FadeLog* log, Args... args) : Base(args...), mLog(log) {}
  void OnAlphaChange(float alpha) override {
    // The base runs first, so a recorded sprite fade still writes its sprite's alpha.
    Base::OnAlphaChange(alpha);
    mLog->values.push_back(alpha);
  }
  void OnComplete() override {
    EXPECT_FALSE(mLog->values.empty());
    ++mLog->completions;
  }

 private:
  FadeLog* mLog;
};

using RecordingFade = Recording<RAlphaTask>;
using RecordingSpriteFade = Recording<RSimpleActionSpriteFade>;

class AlphaTaskTest : public WindowFixture {
 protected:
  void SetUp() override { mScreenA = Push("a", TRect(0, 0, 800, 600)); }
  // Runs the screen's tasks every 16 ms, that many times.
  void Ticks(TModalWindow* modal, int count) {
    for (int i = 0; i < count; ++i) {
      mTime.Advance(16);
      modal->DoModalProcess(TTask::kIdleContext);
    }
  }

  ProbeModal* mScreenA = nullptr;
  FadeLog mLog;
};

TEST_F(AlphaTaskTest, AFadeInRampsToItsMaximumAndThenCompletes) {
  mScreenA->AdoptTask(new RecordingFade(&mLog, 500u, true, 0.8f));
  Ticks(mScreenA, 40);
  // 512 is the first multiple of 16 past 500, and 512 / 16 + 1 = 33. The value there is held at
  // exactly 0.8, and the seven ticks left over must add nothing.
  ASSERT_EQ(mLog.values.size(), 33u);  // the ticks at 0, 16, ..., 512 ms after the first one
  EXPECT_EQ(mLog.values.front(), 0);
  EXPECT_NEAR(mLog.values[16], 0.8f * 256 / 500, 1e-6);  // about 0.4 after 250 ms
  EXPECT_TRUE(std::is_sorted(mLog.values.begin(), mLog.values.end()));
  EXPECT_EQ(mLog.values.back(), 0.8f);
  EXPECT_EQ(mLog.completions, 1);
}

TEST_F(AlphaTaskTest, AFadeOutRampsDownToZero) {
  mScreenA->AdoptTask(new RecordingFade(&mLog, 100u, false, 0.5f));
  Ticks(mScreenA, 20);
  ASSERT_EQ(mLog.values.size(), 8u);
  EXPECT_EQ(mLog.values.front(), 0.5f);
  EXPECT_NEAR(mLog.values[1], 0.5f - 0.5f * 16 / 100, 1e-6);
  EXPECT_EQ(mLog.values.back(), 0);
  EXPECT_EQ(mLog.completions, 1);
}

TEST_F(AlphaTaskTest, AFadeOfNoDurationJumpsToItsEnd) {
  FadeLog out;
  mScreenA->AdoptTask(new RecordingFade(&mLog, 0u, true, 0.7f));
  mScreenA->AdoptTask(new RecordingFade(&out, 0u, false, 0.7f));
  Ticks(mScreenA, 3);
  EXPECT_EQ(mLog.values, std::vector<float>{0.7f});
  EXPECT_EQ(out.values, std::vector<float>{0});
  EXPECT_EQ(mLog.completions + out.completions, 2);
}

TEST_F(AlphaTaskTest, AFadeRunsOnTheClockOfTheScreenOnTopWhenItWasMade) {
  // Made before B is pushed, while A is still the top screen, so it takes A's clock.
  auto* fade = new RecordingFade(&mLog, 100u, true, 1.0f);
  ProbeModal* screenB = Push("b", TRect(0, 0, 800, 600));
  // Adopted by B, it still waits for A's clock, which B pauses.
  screenB->AdoptTask(fade);
  Ticks(screenB, 20);
  EXPECT_TRUE(mLog.values.empty());
}

TEST_F(AlphaTaskTest, SpriteFadesWriteTheSpritesAlphaFromWhatItWas) {
  std::shared_ptr<TSprite> sprite = TSprite::Create(0);
  sprite->mDrawSpec.mAlpha = 0.6f;
  auto* fade = new RSpriteFade(sprite, 64, false);
  EXPECT_EQ(fade->GetSprite(), sprite);
  mScreenA->AdoptTask(fade);
  // Three ticks reach 32 of 64 ms, so half of the starting 0.6 is left.
  Ticks(mScreenA, 3);
  EXPECT_NEAR(sprite->mDrawSpec.mAlpha, 0.6f - 0.6f * 32 / 64, 1e-6);
  Ticks(mScreenA, 10);
  EXPECT_EQ(sprite->mDrawSpec.mAlpha, 0);
  // The task has ended: only the test holds the sprite.
  EXPECT_EQ(sprite.use_count(), 1);
}

TEST_F(AlphaTaskTest, ASpriteFadeFromAlphaZeroEndsAtItsFirstTick) {
  std::shared_ptr<TSprite> sprite = TSprite::Create(0);
  sprite->mDrawSpec.mAlpha = 0;
  // The sprite's alpha when the fade is made is the top of the ramp, even for a fade in. From 0
  // there is nothing to ramp, so the 500 ms are not waited out.
  mScreenA->AdoptTask(new RecordingSpriteFade(&mLog, sprite, 500u, true));
  Ticks(mScreenA, 5);
  EXPECT_EQ(mLog.values, std::vector<float>{0});
  EXPECT_EQ(mLog.completions, 1);
}

TEST_F(AlphaTaskTest, ACancelledFadeStopsWhereItWasWithoutCompleting) {
  std::shared_ptr<TSprite> sprite = TSprite::Create(0);
  auto* fade = new RecordingSpriteFade(&mLog, sprite, 160u, false);
  mScreenA->AdoptTask(fade);
  Ticks(mScreenA, 4);
  const float last = sprite->mDrawSpec.mAlpha;
  EXPECT_NEAR(last, 1 - 48.0f / 160, 1e-6);
  // The pointer is good only until the fade ends and is deleted, so Cancel must come before that:
  // 48 of 160 ms have passed here.
  fade->Cancel();
  Ticks(mScreenA, 20);
  EXPECT_EQ(mLog.values.size(), 4u);
  EXPECT_EQ(sprite->mDrawSpec.mAlpha, last);
  EXPECT_EQ(mLog.completions, 0);
  EXPECT_EQ(sprite.use_count(), 1);
}

}  // namespace
