/*
 * Tests two gauges from the outside: a thermometer that eases, drains and can be held, and a
 * cursor that sizes itself to its pictures. The thermometer tests set a value, run the simulated
 * clock for a number of milliseconds and compare the value with the steps due by then. The cursor
 * tests run no clock; they write small PNGs, load them as textures and check the resulting sizes
 * and positions. A last test builds both gauges from script text, which works by type name and so
 * needs the types registered first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/activity/cursor.h"
#include "game/activity/thermometer.h"
#include "game/shell/gamewindowtypes.h"
#include "render/texture.h"
#include "sprite/sprite.h"
#include "support/gameplay.h"
#include "support/gltestdisplay.h"
#include "support/glwidgetfixture.h"
#include "support/imagefiles.h"
#include "window/modalwindow.h"

namespace {

// A thermometer on the level's screen, whose clock starts with the test.
class ThermometerTest : public testing::Test {
 protected:
  void SetUp() override {
    mThermometer = new RThermometer;
    // The screen adopts the thermometer, so the fixture keeps a plain pointer and does not delete
    // it.
    mPlay.Screen()->AdoptChild(mThermometer, true);
    // As its Init does when a screen file makes it.
    mThermometer->StartWindowAnimation(16, true, true, false);
  }
  // The value drawn, which eases toward the thermometer's value.
  float Drawn() const { return mThermometer->KBar::GetPos(); }

  GamePlay mPlay;
  RThermometer* mThermometer = nullptr;
};

TEST_F(ThermometerTest, ChangesEaseLinearlyOverHalfASecondWhileTheValueIsAtOnce) {
  // The counter holds the drain steps already taken; 1000 is far ahead of the two that fall due in
  // the 512 ms run here.
  mThermometer->mDrainSteps = 1000;  // no drain in the way
  mThermometer->SetPos(0.7f);
  EXPECT_FLOAT_EQ(mThermometer->GetPos(), 0.7f);
  mPlay.Run(240);
  // Linear easing gives 0.7 * 240 / 500 = 0.336, give or take the progress of one tick. The next
  // run ends at 512 ms, past the half second, so the drawn value must then match exactly.
  EXPECT_NEAR(Drawn(), 0.7f * 240 / 500, 0.7f * GamePlay::kTick / 500);
  mPlay.Run(272);
  EXPECT_FLOAT_EQ(Drawn(), 0.7f);
  mThermometer->SetPos(1.7f);
  EXPECT_FLOAT_EQ(mThermometer->GetPos(), 1);
  mThermometer->SetPos(-1);
  EXPECT_FLOAT_EQ(mThermometer->GetPos(), 0);
}

TEST_F(ThermometerTest, DrainsOneStepEvery200msAndNoBurstAfterBeingHeld) {
  mThermometer->SetPos(1);
  mPlay.Run(1000);
  // Five steps of 1/225 fall due in 1000 ms; four plus or minus one leaves room for where the
  // first step lands, and 1e-5 for float rounding.
  EXPECT_NEAR(mThermometer->GetPos(), 1 - 4.0f / 225, 1.0f / 225 + 1e-5f);
  mThermometer->mHeld = true;
  const float held = mThermometer->GetPos();
  mPlay.Run(9000);
  EXPECT_FLOAT_EQ(mThermometer->GetPos(), held) << "held: no drain, no boost";
  // While held, even a direct set is ignored.
  mThermometer->SetPos(1);
  EXPECT_FLOAT_EQ(mThermometer->GetPos(), held);
  // 10,000 ms at 200 ms a step is 50 steps, of which about 45 passed while held.
  EXPECT_NEAR(mThermometer->mDrainSteps, 49u, 1u) << "the steps are counted all the same";
  mThermometer->mHeld = false;
  mPlay.Run(2000);
  // Ten steps take off about 0.044; catching up on the held ones as well would take off about
  // 0.24.
  EXPECT_NEAR(mThermometer->GetPos(), held - 10.0f / 225, 1.0f / 225 + 1e-5f)
      << "a step per 200 ms, not the held ones at once";
}

TEST_F(ThermometerTest, AFullThermometerEmptiesIn45Seconds) {
  mThermometer->SetPos(1);
  // 225 steps of 200 ms make 45 s. At 44 s at most 220 are due, so something is left; at 45.3 s
  // all are.
  mPlay.Run(44000);
  EXPECT_GT(mThermometer->GetPos(), 0);
  mPlay.Run(1300);
  EXPECT_FLOAT_EQ(mThermometer->GetPos(), 0);
}

TEST_F(ThermometerTest, DecayHalvesBelowHalfFull) {
  const struct { float value, decay; } cases[] = {{0, 0}, {0.4f, 0.8f}, {0.5f, 1}, {0.51f, 1}, {1, 1}};
  for (const auto& c : cases) {
    // Decay is twice the value, capped at 1: 0.4 gives 0.8, and from 0.5 up it stays 1.
    mThermometer->mTarget = c.value;
    EXPECT_FLOAT_EQ(mThermometer->GetDecay(), c.decay) << c.value;
  }
}

// The gauge's pictures are textures: a display makes them.
class GLCursorTest : public testing::Test {
 protected:
  std::shared_ptr<TTexture> Picture(const std::string& name, int width, int height) {
    mPlay.WriteAsset(name, EncodeRgbaPng(width, height, [](int, int) { return 0x808080FFu; }));
    return TTexture::Get(name.c_str(), 0);
  }

  // Declared first, so the display exists before the textures and outlives the cursor that holds
  // them.
  GLTestDisplay mDisplay;
  GamePlay mPlay;
  std::unique_ptr<RCursor> mCursor = std::make_unique<RCursor>();
};

TEST_F(GLCursorTest, TheWindowFitsTheBarAndTwoCursors) {
  // Narrower but taller than the bar, so the next call has to grow the width and leave the height
  // alone.
  mCursor->SetWindowSize(10, 30);
  mCursor->SetBackground(Picture("bar.png", 124, 14));
  EXPECT_EQ(mCursor->GetRect().Width(), 124);
  EXPECT_EQ(mCursor->GetRect().Height(), 30) << "never shrinks";
  mCursor->SetCursor(Picture("cursor.png", 12, 40));
  // One cursor width is added to the bar, half for each end: 124 + 24 = 148.
  EXPECT_EQ(mCursor->GetRect().Width(), 124 + 2 * 12);
  EXPECT_EQ(mCursor->GetRect().Height(), 40);
  mCursor->SetCursor(nullptr);
  EXPECT_EQ(mCursor->GetRect().Width(), 148) << "no picture keeps the size";

  auto wide = std::make_unique<RCursor>();
  wide->SetCursor(Picture("wide.png", 50, 10));
  EXPECT_EQ(wide->GetRect().Width(), 50) << "a cursor wider than the window without a bar";
}

TEST_F(GLCursorTest, PositionsAreClampedAndMarksSitAlongTheBar) {
  const struct { float set, stored; } positions[] = {{1.7f, 1}, {-0.2f, 0}, {0.25f, 0.25f}};
  for (const auto& c : positions) {
    mCursor->SetPos(c.set);
    EXPECT_FLOAT_EQ(mCursor->GetPos(), c.stored) << c.set;
  }
  // The bar comes before the marks, which become its children and are placed by its width.
  mCursor->SetBackground(Picture("bar.png", 120, 14));
  const std::shared_ptr<TTexture> mark = Picture("mark.png", 16, 16);
  for (float fraction : {0.0f, 0.5f, 1.5f}) mCursor->AddToBackground(mark, fraction);
  mCursor->AddToBackground(nullptr, 0.5f);
  const TSprite::ChildList& marks = mCursor->mBackground->GetChildren();
  // Three, not four: the null picture adds no mark. The assert also guards the indexing below.
  ASSERT_EQ(marks.size(), 3u);
  // From the bar's centre: its left end, its middle, and its right end for a fraction past 1.
  EXPECT_FLOAT_EQ(marks[0]->mDrawSpec.mMatrix(2, 0), -60);
  // The offset is (fraction - 0.5) * 120, with the fraction capped at 1, so 1.5 lands at 60 and
  // not at 120.
  EXPECT_FLOAT_EQ(marks[1]->mDrawSpec.mMatrix(2, 0), 0);
  EXPECT_FLOAT_EQ(marks[2]->mDrawSpec.mMatrix(2, 0), 60);
}

// Screen files make the gauges by their type names.
class GLGaugeScriptTest : public GLWidgetFixture {
 protected:
  void SetUp() override {
    GLWidgetFixture::SetUp();
    // Must run before a test calls Make, whose scripts refer to the gauges by these names.
    RegisterGameWindowTypes(Manager());
  }
};

TEST_F(GLGaugeScriptTest, ScreenFilesMakeTheGaugesWithTheirPictures) {
  WriteSolidPng("bar.png", 124, 14, 0x808080FFu);
  WriteSolidPng("needle.png", 12, 22, 0xFF8000FFu);
  auto* cursor =
      Make<RCursor>("RCursor { name = 'gauge', background = 'bar.png', cursor = 'needle.png' }", "gauge");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->GetRect().Width(), 124 + 2 * 12);
  EXPECT_EQ(cursor->GetRect().Height(), 22);
  // A thermometer is made even when its script names no pictures.
  EXPECT_NE(Make<RThermometer>("RThermometer { name = 'thermometer' }", "thermometer"), nullptr);
}

}  // namespace
