/*
 * Checks the geometry and drawing of a dial that uncovers a picture clockwise from the top as its
 * position goes from 0 to 1. The dials are built from script text, so the game's window types are
 * registered before the first is made. The tests ask where a ray at an angle meets the window's
 * edge, how many triangles the fan uses, and which pixels it covers.
 */
#include "game/activity/sweepdial.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/shell/gamewindowtypes.h"
#include "support/glwidgetfixture.h"

namespace {

constexpr float kPi = 3.14159265f;

// Sweep dials made by a screen file, their fan drawn from a red picture.
class GLSweepDialTest : public GLWidgetFixture {
 protected:
  void SetUp() override {
    GLWidgetFixture::SetUp();
    RegisterGameWindowTypes(Manager());
    // Pure red on the tests' black frames, so a pixel's red channel tells whether the fan covers
    // it.
    WriteSolidPng("sweep.png", 100, 100, 0xFF0000FFu);
  }
  KSweepDial* MakeDial(int width, int height, const std::string& extra = "", const char* name = "dial") {
    // The extra fields are pasted in after the last one, so they must bring their own leading
    // comma.
    return Make<KSweepDial>(
        "KSweepDial { name = '" + std::string(name) + "', x = 0, y = 0, w = " + std::to_string(width) +
            ", h = " + std::to_string(height) + ", center_x = " + std::to_string(width / 2) +
            ", center_y = " + std::to_string(height / 2) + ", sweep = 'sweep.png'" + extra + " }",
        name);
  }
};

TEST_F(GLSweepDialTest, RaysLeaveTheWindowAtItsEdges) {
  const struct {
    int width, height;
    float theta;
    TVec2 edge;
  } cases[] = {
      {100, 100, 0, {50, 0}},           {100, 100, kPi / 2, {100, 50}},
      {100, 100, kPi, {50, 100}},       {100, 100, 3 * kPi / 2, {0, 50}},
      {100, 100, kPi / 4, {100, 0}},    {100, 100, 3 * kPi / 4, {100, 100}},
      {200, 100, kPi / 4, {150, 0}},    {200, 100, 5 * kPi / 4, {50, 100}},
      {200, 100, 7 * kPi / 4, {50, 0}},
  };
  for (const auto& c : cases) {
    KSweepDial* dial = MakeDial(c.width, c.height);
    ASSERT_NE(dial, nullptr);
    // Angle 0 points up and grows clockwise. In the 200x100 window pi / 4 leaves the centre (100,
    // 50), goes 50 up and 50 right, and meets the top edge at (150, 0).
    const TVec2 edge = dial->ThetaToWindow(c.theta);
    EXPECT_NEAR(edge.x, c.edge.x, 0.01f) << c.width << "x" << c.height << " at " << c.theta;
    EXPECT_NEAR(edge.y, c.edge.y, 0.01f) << c.width << "x" << c.height << " at " << c.theta;
    // Each pass makes a dial of the same name, so the old one is taken from its parent and deleted
    // first.
    dial->GetParent()->OrphanChild(dial);
    delete dial;
  }
}

TEST_F(GLSweepDialTest, TheFanHasOneTriangleUnmovedAndAtMostOneFewerThanItsSegments) {
  KSweepDial* degenerate = MakeDial(100, 100, ", numsegments = -3", "few");
  degenerate->SetPos(1);
  EXPECT_EQ(degenerate->GetUsedSegments(), 1) << "a count below two is taken as two";

  KSweepDial* dial = MakeDial(100, 100, ", numsegments = 8");
  EXPECT_EQ(dial->GetUsedSegments(), 1) << "from the start angle to a little beyond it";
  dial->SetPos(1);
  EXPECT_EQ(dial->GetUsedSegments(), 7);
  // 0.3 of a turn is 2.4 eighths, which takes two whole triangles and part of a third.
  dial->SetPos(0.3f);
  EXPECT_EQ(dial->GetUsedSegments(), 3) << "0.6 pi and a little more in eighths of a turn: 3 triangles";
}

TEST_F(GLSweepDialTest, TheSweepIsDrawnOnlyOnceTheNeedleHasMoved) {
  KSweepDial* dial = MakeDial(100, 100);
  // Right of the centre, a little below the top: inside the first quarter turn.
  const TPoint swept(80, 20), ahead(20, 80);
  BeginFrame(0x000000FF);
  EXPECT_EQ(Pixel(swept.x, swept.y).Red(), 0) << "at 0 only the needle is drawn";
  EndFrame();
  // 0.3 of a turn is 108 degrees. Seen from the centre (50, 50), the first point lies at 45
  // degrees and the second at 225, so only the first is covered.
  dial->SetPos(0.3f);
  BeginFrame(0x000000FF);
  EXPECT_GT(Pixel(swept.x, swept.y).Red(), 200);
  EXPECT_EQ(Pixel(ahead.x, ahead.y).Red(), 0) << "not yet swept";
  EndFrame();
}

}  // namespace
