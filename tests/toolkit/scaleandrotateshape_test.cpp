#include "toolkit/particle/scaleandrotateshape.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/asset.h"
#include "support/filesandbox.h"
#include "support/imagefiles.h"
#include "support/particleoperationfixture.h"

namespace {

using namespace KParticle;

class ShapePathTest : public ParticleOperationFixture {
 protected:
  ShapePathTest() {
    mFiles.Add("shape.xml",
               "<?xml version=\"1.0\"?><shape><point x=\"100\" y=\"0\"/><point x=\"0\" y=\"50\"/>"
               "<point x=\"-20.5\" y=\"7\"/><corner x=\"9\" y=\"9\"/><point y=\"3\"/><point x=\"1\"/>"
               "<point x=\"2\" y=\"2\"/></shape>");
    mFiles.Add("flat.xml", "<points><point x=\"1\" y=\"1\"/></points>");
  }

  // The place the shape path gives point index at time ms; mParticle.mAlive tells whether it lives on.
  TVec2 Place(FScaleAndRotateShape& path, float index, float ms) {
    mParticle.mAlive = true;
    EXPECT_TRUE(Run(path, {{index}, {ms}}));
    return {Result()[0], Result()[1]};
  }

  FileSandbox mSandbox;
  TAssetManager mAssets;
  MemoryFiles mFiles;
};

void ExpectNear(const TVec2& actual, const TVec2& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 0.2f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.2f) << what;
}

TEST_F(ShapePathTest, TheMapKeepsThePointsInFileOrder) {
  ShapeMap shape("shape.xml");
  ASSERT_EQ(shape.NumPoints(), 6u);  // the corner is not a point
  const struct {
    unsigned index;
    TVec2 point;
  } cases[] = {{0, {100, 0}}, {2, {-20.5f, 7}}, {3, {0, 3}}, {4, {1, 0}}, {6, {100, 0}}, {8, {-20.5f, 7}}};
  for (const auto& c : cases) {
    EXPECT_EQ(shape.GetPoint(c.index).x, c.point.x) << c.index;
    EXPECT_EQ(shape.GetPoint(c.index).y, c.point.y) << c.index;
  }
  TMat3 move;
  move(2, 0) = 10;
  move(2, 1) = -5;
  ExpectNear(shape.GetPoint(1, move), {10, 45}, "moved");

  EXPECT_EQ(ShapeMap("missing.xml").NumPoints(), 0u);
  EXPECT_EQ(ShapeMap("flat.xml").NumPoints(), 0u);  // no "shape" element
  EXPECT_EQ(ShapeMap("missing.xml").GetPoint(3).x, 0);
}

TEST_F(ShapePathTest, TheShapeTurnsAndGrowsOverItsDuration) {
  FScaleAndRotateShape path("shape.xml", 1000);
  // Point 0 is (100, 0): half a turn either way at the ends puts it on the left of the centre.
  const struct {
    float ms;
    TVec2 place;
    bool alive;
  } cases[] = {
      {0, TVec2(-10, 0) + TVec2(-40, 30), true},
      {500, TVec2(80, 0) + TVec2(-320, 240), true},
      {1000, TVec2(-10, 0) + TVec2(-40, 30), true},
      {1800, TVec2(-10, 0) + TVec2(-40, 30), false},  // past the end: placed at the end, and ends
  };
  for (const auto& c : cases) {
    ExpectNear(Place(path, 0, c.ms), c.place, "point 0");
    EXPECT_EQ(mParticle.mAlive, c.alive) << c.ms;
  }
  // A quarter in, the shape has turned from -3.14 to -1.57: point 1, (0, 50), lies on the x axis.
  const TVec2 quarter = Place(path, 1, 250);
  EXPECT_NEAR(quarter.y, 300 * 0.45f, 0.5f);
  EXPECT_NEAR(std::fabs(quarter.x + 400 * 0.45f), 50 * 0.45f, 0.5f);
}

TEST_F(ShapePathTest, IndicesWrapAndNegativeOnesTakeTheFirstPoint) {
  FScaleAndRotateShape path("shape.xml", 1000);
  const TVec2 atHalf(-320, 240);  // the offset at scale 0.8, no turn
  const struct {
    float index;
    TVec2 point;
  } cases[] = {{8, {-20.5f, 7}}, {2.9f, {-20.5f, 7}}, {-3, {100, 0}}, {NAN, {100, 0}}, {1e20f, {100, 0}}};
  for (const auto& c : cases) ExpectNear(Place(path, c.index, 500), c.point * 0.8f + atHalf, "index");
}

TEST_F(ShapePathTest, RefusedCallsAndShapesPlaceNothing) {
  FScaleAndRotateShape path("shape.xml", 1000);
  EXPECT_FALSE(Run(path, {{1}}));
  EXPECT_FALSE(Run(path, {{1, 1}, {2, 2}}));
  EXPECT_TRUE(Run(path, {{1, 1}, {2}}));  // one scalar is enough
  FScaleAndRotateShape empty("missing.xml", 1000);
  EXPECT_FALSE(Run(empty, {{0}, {100}}));
  EXPECT_EQ(mMachine.mTop, 0);
  EXPECT_EQ(path.GetReturnSize(0, nullptr), 2);
}

}  // namespace
