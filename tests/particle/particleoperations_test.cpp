/*
 * Runs the particle functions one by one on a small stack machine and checks what each leaves
 * behind. The fixture's Run hands an operation its operands, one stack entry of floats per braced
 * group, and tells whether it succeeded; Result() then gives the entry produced. Beyond the stack,
 * the tests watch the two things operations can change, the particle's state and its record of
 * floats. Each operation is tried for its values, and many also for operands they must refuse.
 */
#include "particle/particleoperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "particle/luaparticlesystem.h"
#include "support/particleoperationfixture.h"

namespace {

using OperationTest = ParticleOperationFixture;

// A one-float operand of mul or div applies to every component: {2, 4, 8} divided by {2} gives {1,
// 2, 4}. Comparisons answer 1 or 0 as floats. Pick and range are random, so they appear here only
// with operands that leave a single possible outcome.
TEST_F(OperationTest, ArithmeticAndComparisons) {
  const struct {
    const char* what;
    TParticleFunction* operation;
    std::vector<Floats> operands;
    Floats result;
  } cases[] = {
      {"add", new FAdd, {{1, 2}, {3, 4}}, {4, 6}},
      {"sub", new FSub, {{1, 2}, {3, 5}}, {-2, -3}},
      {"mul", new FMul, {{2, 3}, {2}}, {4, 6}},
      {"div", new FDiv, {{2, 4, 8}, {2}}, {1, 2, 4}},
      {"lt", new FLt, {{1}, {2}}, {1}},
      {"lt equal", new FLt, {{2}, {2}}, {0}},
      {"le", new FLe, {{2}, {2}}, {1}},
      {"vec", new FVec, {{1}, {2}, {3}}, {1, 2, 3}},
      {"pick one", new FPick, {{7, 8}}, {7, 8}},
      {"range of equal ends", new FRange, {{3, 4}, {3, 4}}, {3, 4}},
      {"rotation of 0", new F2dRotation, {{0}}, {1, 0}},
  };
  for (const auto& c : cases) {
    // The table holds bare pointers, so each pass takes ownership of its own. The std::move below
    // is only a cast that lets Run accept the object as it accepts temporaries elsewhere; the
    // unique_ptr still deletes it.
    std::unique_ptr<TParticleFunction> operation(c.operation);
    ASSERT_TRUE(Run(std::move(*operation), c.operands)) << c.what;
    EXPECT_EQ(Result(), c.result) << c.what;
    // One entry means the operands were consumed and replaced by the result.
    EXPECT_EQ(mMachine.mTop, 1) << c.what;
  }
}

TEST_F(OperationTest, WrongOperandsAreRefusedWithoutAResult) {
  const struct {
    const char* what;
    TParticleFunction* operation;
    std::vector<Floats> operands;
  } cases[] = {
      {"mul by a vector", new FMul, {{1, 2}, {1, 2}}},
      {"add of one", new FAdd, {{1, 2}}},
      {"vec of five", new FVec, {{1}, {2}, {3}, {4}, {5}}},
      {"vec of none", new FVec, {}},
      {"lt of vectors", new FLt, {{1, 2}, {3, 4}}},
      {"range of unequal widths", new FRange, {{1}, {1, 2}}},
      {"pick of none", new FPick, {}},
      {"fade of one", new FFade, {{1}}},
      {"fade with a vector duration", new FFade, {{1}, {0}, {1, 1}, {2}}},
      {"radius with a wide centre", new F2dRadius, {{1}, {1, 2, 3}}},
      {"age with an operand", new FAge, {{1}}},
      {"expire of a vector", new FExpire, {{1, 1}}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TParticleFunction> operation(c.operation);
    EXPECT_FALSE(Run(std::move(*operation), c.operands)) << c.what;
    EXPECT_EQ(mMachine.mTop, 0) << c.what;
  }
}

// Time scaling turns a rate per second into the step for this update: 100 × 16 / 1000 = 1.6. Age
// is the bare elapsed time in milliseconds, which a script adds up itself.
TEST_F(OperationTest, TimeScaleAndAgeFollowTheUpdate) {
  mParticle.mElapsed = 16;
  ASSERT_TRUE(Run(FTimeScale(), {{0, 100}}));
  EXPECT_FLOAT_EQ(Result()[0], 0);
  EXPECT_FLOAT_EQ(Result()[1], 1.6f);
  ASSERT_TRUE(Run(FAge(), {}));
  EXPECT_EQ(Result(), Floats{16});
}

TEST_F(OperationTest, ExpireEndsTheParticleOnlyForNonZero) {
  ASSERT_TRUE(Run(FExpire(), {{0}}));
  EXPECT_EQ(Result(), Floats{0});
  EXPECT_TRUE(mParticle.mAlive);
  ASSERT_TRUE(Run(FExpire(), {{0.5f}}));
  // The result is a flag and not the operand: 0.5 comes back as 1.
  EXPECT_EQ(Result(), Floats{1});
  EXPECT_FALSE(mParticle.mAlive);
}

TEST_F(OperationTest, IndexAndNewIndexAddressTheRecord) {
  ASSERT_TRUE(Run(FIndex(), {{5}, {4}}));
  EXPECT_EQ(Result(), Floats{0.8f});  // the alpha of pColor
  // Writes the same float, offset 8 of the record, and hands the written value back as its result,
  // unlike FAssign.
  ASSERT_TRUE(Run(FNewIndex(), {{3}, {4}, {0.5f}}));
  EXPECT_EQ(Result(), Floats{0.5f});
  EXPECT_EQ(mRecord[8], 0.5f);

  // The first row names its type so that the element type of the braced list can be deduced; the
  // rows after it convert to that type.
  for (const std::vector<Floats>& outside : {std::vector<Floats>{{9}, {2}}, {{0}, {0}}, {{-1}, {1}}}) {
    EXPECT_FALSE(Run(FIndex(), outside));
  }
  for (const std::vector<Floats>& outside : {std::vector<Floats>{{5}, {1}, {1}}, {{4}, {3}, {1}}}) {
    EXPECT_FALSE(Run(FNewIndex(), outside));
  }
}

TEST_F(OperationTest, AssignWritesInsideTheRecordOnly) {
  ASSERT_TRUE(Run(FAssign(), {{7, 8}, {2}, {2}}));
  EXPECT_EQ(mMachine.mTop, 0);  // no result
  EXPECT_EQ(mRecord[2], 7);
  EXPECT_EQ(mRecord[3], 8);
  // Comparing the whole record shows that a refused assignment writes nothing at all, not even the
  // part that would fit: with base -1 the second float would land on offset 0. NAN is tried
  // because it compares false with every bound, so a check that only looks for too small or too
  // large would let it pass.
  const std::vector<float> before = mRecord;
  for (float base : {9.0f, -1.0f, -3.0f, NAN, 300.0f}) {
    EXPECT_FALSE(Run(FAssign(), {{1, 2}, {base}, {2}})) << base;
  }
  EXPECT_EQ(mRecord, before);
}

// Operands are the age, a first value, then pairs of duration and next value. At age 1250 the
// first 1000 ms are used up and 250 of the next 500 remain to be applied, halfway from 1 to 0, so
// 0.5. A negative age extends the first segment backwards, and a duration with no value after it
// leaves the value before it.
TEST_F(OperationTest, FadeRunsThroughItsSegmentsAndHoldsTheLastValue) {
  const struct {
    std::vector<Floats> operands;
    Floats result;
  } cases[] = {
      {{{250}, {0}, {1000}, {1}}, {0.25f}},
      {{{1000}, {0}, {1000}, {1}}, {1}},
      {{{5000}, {0}, {1000}, {1}}, {1}},
      {{{1250}, {0}, {1000}, {1}, {500}, {0}}, {0.5f}},
      {{{1500}, {0}, {1000}, {1}, {500}, {0}}, {0}},
      {{{-500}, {0}, {1000}, {1}}, {-0.5f}},
      {{{3}, {0.5f}}, {0.5f}},
      {{{10}, {0}, {100}}, {0}},
      {{{50}, {0, 10}, {100}, {2, 30}}, {1, 20}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Run(FFade(), c.operands));
    ASSERT_EQ(Result().size(), c.result.size());
    for (size_t i = 0; i < c.result.size(); ++i) EXPECT_FLOAT_EQ(Result()[i], c.result[i]);
  }
}

// Range draws each component between its own two ends, the upper one excluded. Pick returns one
// operand whole, so its result's width can change from draw to draw.
TEST_F(OperationTest, RandomOperationsStayInTheirRange) {
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(Run(FRange(), {{0, -10}, {10, 10}}));
    EXPECT_GE(Result()[0], 0);
    EXPECT_LT(Result()[0], 10);
    EXPECT_GE(Result()[1], -10);

    ASSERT_TRUE(Run(F2dRadius(), {{10}, {3, 4}}));
    EXPECT_NEAR(std::hypot(Result()[0], Result()[1]), 10, 1e-4);

    ASSERT_TRUE(Run(FPick(), {{1}, {2, 3}}));
    EXPECT_TRUE(Result() == Floats{1} || Result() == (Floats{2, 3}));
  }
}

TEST_F(OperationTest, ConstantsAndMemberReads) {
  ASSERT_TRUE(Run(FPush<TVec3>(TVec3(1, 2, 3)), {}));
  EXPECT_EQ(Result(), (Floats{1, 2, 3}));
  ASSERT_TRUE(Run(FGetParticleParam(MakeMember(5, 4)), {}));
  EXPECT_EQ(Result(), (Floats{0.5f, 0.6f, 0.7f, 0.8f}));
  EXPECT_FALSE(Run(FGetParticleParam(MakeMember(8, 4)), {}));   // past the record
  EXPECT_FALSE(Run(FGetParticleParam(MakeMember(-1, 1)), {}));  // no system, so no data source
}

// An entry holds at most four floats, and a refused push leaves the top where it was. After 256
// pushes the top is back at 0, while the offset table has one place more, holding the end of the
// last entry: 256 × 4 = 1024.
TEST_F(OperationTest, PushRefusesWideEntriesAndWrapsAt256) {
  const float wide[5] = {};
  EXPECT_FALSE(mMachine.Push(wide, 5));
  EXPECT_EQ(mMachine.mTop, 0);
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(mMachine.Push(wide, 4));
  EXPECT_EQ(mMachine.mTop, 0);
  EXPECT_EQ(mStack.set.mOffsets[256], 1024u);
}

}  // namespace
