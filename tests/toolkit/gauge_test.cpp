/*
 * Checks two gauges that show a position from 0 to 1: a bar that uncovers its picture and a dial
 * that turns a needle. Both are built from Lua descriptions and moved with SetPos. The first group
 * of tests reads back positions, angles and corner points without drawing. The second writes small
 * pictures, draws a frame for each position and samples pixels, which has to happen between
 * BeginFrame and EndFrame.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/gauge/bar.h"
#include "toolkit/gauge/dial.h"
#include "toolkitfixture.h"

namespace {

constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kWhite = 0xFFFFFFFF, kBlack = 0x000000FF;
constexpr uint32_t kTransparent = 0x00000000;
constexpr float kPi = 3.14159265f;

// Gauges described by Lua in the widget panel.
class GaugeTest : public ToolkitFixture {
 protected:
  KBar* MakeBar(const std::string& keys) { return Make<KBar>("KBar { name = 'bar', " + keys + " }", "bar"); }
  KDial* MakeDial(const std::string& keys) {
    return Make<KDial>("KDial { name = 'dial', " + keys + " }", "dial");
  }
};

TEST_F(GaugeTest, TheBaseGaugeIsNeverMade) {
  // The base type has a class id for casts, but asking for a window of that id gives null.
  EXPECT_EQ(TWindow::CreateFromId(KGauge::ClassId()), nullptr);
  KBar* bar = MakeBar("");
  EXPECT_EQ(TWindow::GetCast<KGauge>(bar), bar);
  EXPECT_EQ(TWindow::GetCast<KDial>(bar), nullptr);
}

TEST_F(GaugeTest, PositionsAreClampedExceptTheStartingOne) {
  KBar* bar = MakeBar("startpos = 1.5");
  KDial* dial = MakeDial("startpos = 1.5, maxrot = 2");
  EXPECT_FLOAT_EQ(bar->GetPos(), 1.5f);
  // The same startpos of 1.5 stays as given in the bar, while the dial reports it cut to 1.
  EXPECT_FLOAT_EQ(dial->GetPos(), 1);
  const struct { float given, kept; } cases[] = {{2, 1}, {-0.5f, 0}, {0.3f, 0.3f}, {0, 0}, {1, 1}};
  for (const auto& c : cases) {
    bar->SetPos(c.given);
    dial->SetPos(c.given);
    EXPECT_FLOAT_EQ(bar->GetPos(), c.kept) << c.given;
    EXPECT_FLOAT_EQ(dial->GetPos(), c.kept) << c.given;
    // The angle runs from minrot to maxrot with the clamped position: 0.3 of a sweep of 2 is 0.6,
    // and a given 2 counts as 1.
    EXPECT_FLOAT_EQ(dial->GetAngle(), 2 * c.kept) << c.given;
  }
}

TEST_F(GaugeTest, TheBarCoversTheRectangleFromItsBaseToTheMovingCorner) {
  KBar* bar = MakeBar(
      "w = 100, h = 20, basepos_x = 0, basepos_y = 0, startpos_x = 0, startpos_y = 20, "
      "endpos_x = 100, endpos_y = 20");
  bar->SetPos(0.25f);
  // Corner 0 is the base and corner 2 the moving one, a quarter of the way from (0, 20) to (100,
  // 20), which is (25, 20). The other two complete the upright rectangle between them.
  const float corners[4][2] = {{0, 0}, {0, 20}, {25, 20}, {25, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(bar->GetVerts()[i].pos.x, corners[i][0]) << i;
    EXPECT_FLOAT_EQ(bar->GetVerts()[i].pos.y, corners[i][1]) << i;
    EXPECT_EQ(bar->GetVerts()[i].diffuse, TColor32(255, 255, 255, 255));
  }
  // Without the points every corner lies far outside the window.
  KBar* unset = Make<KBar>("KBar { name = 'unset', startpos = 0.5 }", "unset");
  // The moving corner keeps this default even at position 0.5.
  EXPECT_FLOAT_EQ(unset->GetVerts()[2].pos.x, -1337);
}

TEST_F(GaugeTest, ADialWithoutASweepStaysAtZeroAndAlphaIsClamped) {
  KDial* dial = MakeDial("minrot = 1, maxrot = 1");
  dial->SetPos(0.7f);
  EXPECT_FLOAT_EQ(dial->GetAngle(), 1);
  // With equal limits there is no sweep to measure the position against, so 0 comes back whatever
  // was set, and the angle stays at minrot.
  EXPECT_EQ(dial->GetPos(), 0);
  const float alphas[][2] = {{1.5f, 1}, {-1, 0}, {0.25f, 0.25f}};
  for (const auto& a : alphas) {
    dial->SetAlpha(a[0]);
    EXPECT_FLOAT_EQ(dial->GetAlpha(), a[1]) << a[0];
  }
}

// Gauges drawn in the dialog.
class GLGaugeTest : public GLToolkitFixture {
 protected:
  void SetUp() override {
    GLToolkitFixture::SetUp();
    // Red on the left half, green on the right: which part of the picture shows tells the mapping.
    WritePng("bar.png", 100, 20, [](int x, int) { return x < 50 ? kRed : kGreen; });
    // The white edge lies over the first ten pixels, so x = 5 shows whether the overlay is drawn
    // on top, even when the bar is at 0.
    WritePng("overlay.png", 100, 20, [](int x, int) { return x < 10 ? kWhite : kTransparent; });
    // A needle 40 pixels long, turning about the middle of its left end.
    WriteSolidPng("needle.png", 40, 4, kWhite);
  }
  // The colour along the middle row of the bar at x.
  TColor32 BarAt(int x) { return Pixel(10 + x, 110); }
};

TEST_F(GLGaugeTest, TheBarUncoversItsPictureUpToThePosition) {
  KBar* bar = Make<KBar>(
      "KBar { name = 'bar', x = 10, y = 100, w = 100, h = 20, bar = 'bar.png', overlay = 'overlay.png', "
      "basepos_x = 0, basepos_y = 0, startpos_x = 0, startpos_y = 20, endpos_x = 100, endpos_y = 20 }",
      "bar");
  // At 0.5 the bar ends at x = 50, so 20 shows the picture's red half while 60 and 90 still show
  // the black background.
  const struct {
    float position;
    uint32_t at[4];  // at x = 5 (under the overlay's white edge), 20, 60 and 90
  } cases[] = {{0, {kWhite, kBlack, kBlack, kBlack}},
               {0.5f, {kWhite, kRed, kBlack, kBlack}},
               {1, {kWhite, kRed, kGreen, kGreen}}};
  for (const auto& c : cases) {
    bar->SetPos(c.position);
    BeginFrame(kBlack);
    const int xs[4] = {5, 20, 60, 90};
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(Near(BarAt(xs[i]), Rgba(c.at[i]), 8)) << c.position << " x " << xs[i];
    EndFrame();
  }
}

TEST_F(GLGaugeTest, TheNeedleTurnsAboutItsPivotFromTheMinimumToTheMaximum) {
  KDial* dial = Make<KDial>(
      "KDial { name = 'dial', x = 100, y = 100, w = 100, h = 100, needle = 'needle.png', center_x = 50, "
      "center_y = 50, needle_regx = 0, needle_regy = 2, minrot = 0, maxrot = 3.14159265 }",
      "dial");
  // Where the needle's far end lies: right at 0, down (a quarter turn) at 0.5, left at 1.
  const struct {
    // The pivot lies at 100 + 50 = 150 on both axes, and each sample is 35 pixels from it, just
    // inside the 40 pixel needle. As y grows downwards, a positive angle turns clockwise on the
    // screen.
    float position;
    int x, y;
  } cases[] = {{0, 185, 150}, {0.5f, 150, 185}, {1, 115, 150}};
  for (const auto& c : cases) {
    dial->SetPos(c.position);
    BeginFrame(kBlack);
    // All three places are sampled for each position, and only the current one may be white.
    // Comparing addresses finds it, because both loops refer to elements of the same array.
    for (const auto& other : cases)
      EXPECT_EQ(Near(Pixel(other.x, other.y), Rgba(kWhite), 8), &other == &c)
          << c.position << " at " << other.x;
    EndFrame();
  }
  EXPECT_FLOAT_EQ(dial->GetPos(), 1);
  dial->SetPos(0.5f);
  EXPECT_FLOAT_EQ(dial->GetAngle(), kPi / 2);
  EXPECT_FLOAT_EQ(dial->GetPos(), 0.5f);
  dial->SetAlpha(0.5f);
  BeginFrame(kBlack);
  // White at half alpha over black gives about 128.
  EXPECT_NEAR(Pixel(150, 185).Red(), 128, 8);
  EndFrame();
}

}  // namespace
