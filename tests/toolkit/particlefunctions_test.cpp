/*
 * Runs the particle functions on hand-made operand lists and compares what they leave on the
 * machine's stack. The fixture's Run reports whether a function took its operands, and Result
 * gives the floats it produced. Most tests go through a table of cases; others call one function
 * repeatedly, because some functions keep a count between calls. The last test needs no machine
 * and looks only at class ids, names and result widths.
 */
#include "toolkit/particle/particlefunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "support/particleoperationfixture.h"
#include "toolkit/util/mousemonitor.h"

namespace {

using namespace KParticle;

class GameParticleFunctionTest : public ParticleOperationFixture {
 protected:
  // The monitor is reached through a global Get(), so it is unloaded after each test and a mouse
  // location set in one does not reach the next.
  ~GameParticleFunctionTest() override { MouseMonitor::Unload(); }

  void ExpectResult(const Floats& expected, const char* what) {
    const Floats result = Result();
    // The sizes must match before the loop indexes both lists. A failed ASSERT here leaves only
    // this helper, and the calling test goes on.
    ASSERT_EQ(result.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_NEAR(result[i], expected[i], 1e-4) << what << " " << i;
  }
};

TEST_F(GameParticleFunctionTest, ResultsForTheirOperands) {
  // The approach takes position, target, velocity, acceleration and speed: from afar, (0, 10)
  // gains 5 along x and becomes (5, 10). In the overshooting case 30 + 5 exceeds the 10 that are
  // left, so the result is (10, 0). Orbit adds its last operand toward the centre: (1, 1) plus 2
  // along y is (1, 3).
  const struct {
    const char* what;
    TParticleFunction* function;
    std::vector<Floats> operands;
    Floats result;
  } cases[] = {
      // Far outside the radius: only accelerated toward the target.
      {"approach from afar", new FApproachVel, {{0, 0}, {1000, 0}, {0, 10}, {5}, {100}}, {5, 10}},
      // At the target the way left is zero, and so is the velocity.
      {"approach at the target", new FApproachVel, {{3, 4}, {3, 4}, {7, -2}, {5}, {100}}, {0, 0}},
      // Inside the radius the new velocity is longer than the way left: the way left.
      {"approach overshooting", new FApproachVel, {{0, 0}, {10, 0}, {30, 0}, {5}, {100}}, {10, 0}},
      {"orbit", new FOrbit, {{0, 0}, {0, 10}, {1, 1}, {2}}, {1, 3}},
      {"orbit at the centre", new FOrbit, {{2, 2}, {2, 2}, {1, 1}, {2}}, {1, 1}},
      {"distance", new FDistance, {{1, 1}, {4, 5}}, {5}},
      {"alpha", new FAlpha, {{1, 0.5f, 0, 0.2f}, {0.7f}}, {1, 0.5f, 0, 0.7f}},
      {"locus of a call", new FLocus, {{9}}, {0, 0}},
      {"debug", new FDebug, {{1}, {2, 3}}, {}},
  };
  for (const auto& c : cases) {
    // The table holds raw pointers from new; each is owned from here on and deleted at the end of
    // its round.
    std::unique_ptr<TParticleFunction> function(c.function);
    ASSERT_TRUE(Run(*function, c.operands)) << c.what;
    ExpectResult(c.result, c.what);
  }
}

TEST_F(GameParticleFunctionTest, WrongOperandsAreRefusedWithoutAResult) {
  // Both the number of operands and their widths are checked. FCycle also needs at least two
  // steps, since its values run from the first operand to the second with both ends included.
  const struct {
    const char* what;
    TParticleFunction* function;
    std::vector<Floats> operands;
  } cases[] = {
      {"approach of four", new FApproachVel, {{0, 0}, {1, 1}, {0, 0}, {5}}},
      {"approach with a wide speed", new FApproachVel, {{0, 0}, {1, 1}, {0, 0}, {5}, {1, 1}}},
      {"orbit with a scalar centre", new FOrbit, {{0, 0}, {1}, {0, 0}, {1}}},
      {"distance of vectors of three", new FDistance, {{1, 1, 1}, {4, 5, 6}}},
      {"distance of one", new FDistance, {{1, 1}}},
      {"alpha of a colour of three", new FAlpha, {{1, 1, 1}, {0.5f}}},
      {"cycle of two", new FCycle, {{0}, {1}}},
      {"cycle of a vector", new FCycle, {{0}, {1}, {5, 5}}},
      {"cycle of one step", new FCycle, {{0}, {1}, {1}}},
      {"cycle of no steps", new FCycle, {{0}, {1}, {0}}},
      {"cycle of negative steps", new FCycle, {{0}, {1}, {-4}}},
      {"cycle of not-a-number steps", new FCycle, {{0}, {1}, {NAN}}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TParticleFunction> function(c.function);
    EXPECT_FALSE(Run(*function, c.operands)) << c.what;
    // A refusal must not leave a partial result on the stack.
    EXPECT_EQ(mMachine.mTop, 0) << c.what;
  }
}

TEST_F(GameParticleFunctionTest, ApproachDampsSidewaysMotionInsideTheRadius) {
  // Speed 100 gives the radius 150, speed 1000 the radius 660: at distance 300 the first does not damp,
  // the second does (q = 300 / 660).
  const float q = 300.0f / 660.0f;
  // The weight falls smoothly from 1 at the target (q = 0) to 0 at the radius (q = 1), so damping
  // sets in without a jump. Here q is about 0.455 and the weight 0.568, which leaves about 21.6 of
  // the sideways 50.
  const float weight = 1 - 3 * q * q + 2 * q * q * q;
  const struct {
    float speed;
    Floats result;
  } cases[] = {
      {100, {1, 50}},
      {1000, {1, 50 * (1 - weight)}},
  };
  for (const auto& c : cases) {
    FApproachVel approach;
    ASSERT_TRUE(Run(approach, {{0, 0}, {300, 0}, {0, 50}, {1}, {c.speed}}));
    ExpectResult(c.result, "approach");
  }
}

TEST_F(GameParticleFunctionTest, CycleStepsThroughItsValuesPerInstance) {
  FCycle cycle;
  FCycle other;
  Floats seen;
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(Run(cycle, {{0}, {1}, {5}}));
    seen.push_back(Result()[0]);
  }
  // Five steps from 0 to 1 lie 1 / (5 - 1) = 0.25 apart; the sixth call starts over at 0.
  EXPECT_EQ(seen, (Floats{0, 0.25f, 0.5f, 0.75f, 1, 0, 0.25f}));
  // The other instance begins at its own first value although the first one has already been
  // called seven times. The step count 2.9 is cut to 2.
  ASSERT_TRUE(Run(other, {{10}, {20}, {2.9f}}));  // two steps: 10, then 20
  EXPECT_EQ(Result(), Floats{10});
  ASSERT_TRUE(Run(other, {{10}, {20}, {2.9f}}));
  EXPECT_EQ(Result(), Floats{20});
}

TEST_F(GameParticleFunctionTest, ParticleCountCountsEachCall) {
  FParticleCount count;
  // The result is the number of calls made before this one, so the first gives 0, whatever the
  // operands are.
  for (float expected : {0.0f, 1.0f, 2.0f}) {
    ASSERT_TRUE(Run(count, {{5, 5}}));
    EXPECT_EQ(Result(), Floats{expected});
  }
  FParticleCount fresh;
  ASSERT_TRUE(Run(fresh, {}));
  EXPECT_EQ(Result(), Floats{0});
}

TEST_F(GameParticleFunctionTest, PastelsAreOpaqueAndLight) {
  FRandomPastel pastel;
  ASSERT_TRUE(Run(pastel, {{1, 2}}));
  const Floats colour = Result();
  ASSERT_EQ(colour.size(), 4u);
  // The colour is random, so only a lower bound for its darkest channel can be checked.
  EXPECT_GT(std::min({colour[0], colour[1], colour[2]}), 0.5f);
  EXPECT_EQ(colour[3], 1);
}

TEST_F(GameParticleFunctionTest, MousePositionIsTheLastOneKept) {
  MouseMonitor::Get()->SetMouseLocation(TPoint(120, -7));
  FMousePosition mouse;
  ASSERT_TRUE(Run(mouse, {{1}}));
  EXPECT_EQ(Result(), (Floats{120, -7}));
}

TEST(GameParticleFunctionIdentity, NamesWidthsAndKinds) {
  const struct {
    int classId;
    const char* name;
    uint8_t width;
  } cases[] = {
      {FApproachVel::ClassId(), "FApproachVel", 2},
      {FOrbit::ClassId(), "FOrbit", 2},
      {FDistance::ClassId(), "FDistance", 1},
      {FLocus::ClassId(), "FLocus", 2},
      {FDebug::ClassId(), "FDebug", 0},
      {FParticleCount::ClassId(), "FParticleCount", 1},
      {FCycle::ClassId(), "FCycle", 1},
      {FAlpha::ClassId(), "FAlpha", 4},
      {FRandomPastel::ClassId(), "FRandomPastel", 4},
      {FMousePosition::ClassId(), "FMousePosition", 2},
  };
  // Operand widths that match none of the results show that the return size is fixed by the
  // function and not taken from its operands.
  const uint8_t widths[2] = {3, 3};
  for (const auto& c : cases) {
    std::unique_ptr<TParticleFunction> function(TParticleFunction::CreateFromId(c.classId));
    ASSERT_TRUE(function) << c.name;
    EXPECT_STREQ(function->GetTypeName(), c.name);
    EXPECT_EQ(function->GetReturnSize(2, widths), c.width) << c.name;
    EXPECT_TRUE(function->IsKindOf(c.classId)) << c.name;
    EXPECT_TRUE(function->IsKindOf(TParticleFunction::ClassId())) << c.name;
  }
  FCycle cycle;
  // FCycle also answers to FParticleCount's class id, so a kind check for FParticleCount accepts
  // it as well.
  EXPECT_TRUE(cycle.IsKindOf(FParticleCount::ClassId()));
}

}  // namespace
