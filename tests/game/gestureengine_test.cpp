#include "game/activity/gestureengine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

RGestureEngine Engine(RActivityType::EActivity mode, int maxGesture) {
  RGestureEngine engine(nullptr);
  engine.mMode = mode;
  engine.mMaxGesture = maxGesture;
  return engine;
}

// The progress each move adds, after a press at the first point.
std::vector<unsigned> Moves(RGestureEngine& engine, TPoint down, const std::vector<TPoint>& moves) {
  engine.OnMouseDown(down);
  std::vector<unsigned> added;
  for (const TPoint& p : moves) added.push_back(engine.OnMouseMove(p));
  return added;
}

TEST(GestureEngine, DragCountsEveryPixelOfChangeWithinTheLimit) {
  RGestureEngine engine = Engine(RActivityType::eEastWest, 100);
  EXPECT_EQ(Moves(engine, {200, 50}, {{250, 50}, {320, 50}, {260, 50}, {150, 50}}),
            (std::vector<unsigned>{50, 50, 40, 60}));
  EXPECT_EQ(engine.mPosition, 0);
}

TEST(GestureEngine, DragDirections) {
  struct Case {
    RActivityType::EActivity mode;
    TPoint to;
  };
  // Each drags 30 pixels its own way from (100, 100); the opposite way counts nothing.
  for (const Case& c :
       {Case{RActivityType::eNorthSouth, {100, 70}}, Case{RActivityType::eSouthNorth, {100, 130}},
        Case{RActivityType::eEastWest, {130, 100}}, Case{RActivityType::eWestEast, {70, 100}}}) {
    RGestureEngine engine = Engine(c.mode, 100);
    const TPoint opposite{200 - c.to.x, 200 - c.to.y};
    EXPECT_EQ(Moves(engine, {100, 100}, {opposite, c.to}), (std::vector<unsigned>{0, 30})) << c.mode;
  }
}

TEST(GestureEngine, ReleaseKeepsTheDragPositionUntilTheNextPress) {
  RGestureEngine engine = Engine(RActivityType::eNorthSouth, 100);
  Moves(engine, {0, 100}, {{0, 60}});
  engine.OnMouseUp({0, 60});
  EXPECT_EQ(engine.mPosition, 40);
  EXPECT_EQ(engine.OnMouseMove({0, 0}), 0u) << "no press, no progress";
  engine.OnMouseDown({0, 60});
  EXPECT_EQ(engine.mPosition, 0);
}

TEST(GestureEngine, NothingWithoutALimitOrAGestureMode) {
  RGestureEngine drag = Engine(RActivityType::eEastWest, 0);
  EXPECT_EQ(Moves(drag, {0, 0}, {{50, 0}}), (std::vector<unsigned>{0}));
  RGestureEngine click = Engine(RActivityType::eClick, 100);
  EXPECT_EQ(Moves(click, {0, 0}, {{50, 0}, {50, 50}}), (std::vector<unsigned>{0, 0}));
}

TEST(GestureEngine, AnglesGrowTheWayTheCircleTurns) {
  RGestureEngine left = Engine(RActivityType::eCircleLeft, 18);
  RGestureEngine right = Engine(RActivityType::eCircleRight, 18);
  const TPoint o{100, 100};
  EXPECT_FLOAT_EQ(left.CalculateAngle(o, {110, 100}), 0);
  EXPECT_NEAR(left.CalculateAngle(o, {100, 90}), 90, 1e-3);
  EXPECT_NEAR(left.CalculateAngle(o, {90, 100}), 180, 1e-3);
  EXPECT_NEAR(left.CalculateAngle(o, {100, 110}), 270, 1e-3);
  EXPECT_FLOAT_EQ(right.CalculateAngle(o, {90, 100}), 0);
  EXPECT_NEAR(right.CalculateAngle(o, {100, 90}), 90, 1e-3);
  EXPECT_NEAR(right.CalculateAngle(o, {110, 100}), 180, 1e-3);
  EXPECT_FLOAT_EQ(left.CalculateAngle(o, o), 0);
  EXPECT_FLOAT_EQ(Engine(RActivityType::eEastWest, 0).CalculateAngle(o, {100, 90}), 0);
}

TEST(GestureEngine, CircleStepsCountOnlyForwardAndNotTooFarAhead) {
  RGestureEngine engine = Engine(RActivityType::eCircleLeft, 18);
  EXPECT_EQ(engine.ProcessGesture(25), 2u);
  EXPECT_EQ(engine.mPosition, 2);
  EXPECT_EQ(engine.ProcessGesture(38), 0u) << "behind the next step at 40";
  EXPECT_EQ(engine.ProcessGesture(45), 1u);
  EXPECT_EQ(engine.ProcessGesture(121), 0u) << "more than 60 degrees past the next step at 60";
  EXPECT_EQ(engine.ProcessGesture(120), 4u);
  EXPECT_EQ(engine.ProcessGesture(0), 0u);
}

TEST(GestureEngine, CircleStartsOverAfterAFullTurn) {
  RGestureEngine engine = Engine(RActivityType::eCircleLeft, 100);
  engine.mPosition = 18;
  EXPECT_EQ(engine.ProcessGesture(10), 1u) << "the step after 360 degrees starts again at 0";
  engine.mPosition = 19;
  EXPECT_EQ(engine.ProcessGesture(25), 1u) << "380 degrees is the step at 20";
}

// A press at the start angle and moves along a circle of the given radius around (300, 300), in steps
// of the given degrees (counter-clockwise on the screen for a positive step).
unsigned Circle(RGestureEngine& engine, float radius, float stepDegrees, int moves, float startDegrees = 0) {
  auto at = [&](float degrees) {
    const float r = degrees * 3.14159265f / 180;
    return TPoint(300 + int(std::lround(radius * std::cos(r))), 300 - int(std::lround(radius * std::sin(r))));
  };
  engine.OnMouseDown(at(startDegrees));
  unsigned total = 0;
  for (int i = 1; i <= moves; ++i) total += engine.OnMouseMove(at(startDegrees + stepDegrees * float(i)));
  return total;
}

// Moves of a mouse going round, a few pixels apart: whatever the size of the circle, where it starts
// and which way it turns, a turn counts nearly all its steps; the steps before the centre is found are
// not counted.
TEST(GestureEngine, ATurnCountsItsStepsWhereverItStartsEitherWay) {
  for (float start : {0.0f, 30.0f, 45.0f, 90.0f, 135.0f, 180.0f, 270.0f, 315.0f}) {
    for (float radius : {25.0f, 35.0f, 50.0f, 80.0f}) {
      for (float stride : {1.0f, 3.0f}) {
        RGestureEngine left = Engine(RActivityType::eCircleLeft, 100);
        const unsigned leftSteps = Circle(left, radius, stride, int(360 / stride), start);
        EXPECT_GE(leftSteps, 13u) << "counter-clockwise from " << start << " at " << radius << " by "
                                  << stride;
        EXPECT_LE(leftSteps, 18u);
        RGestureEngine right = Engine(RActivityType::eCircleRight, 100);
        const unsigned rightSteps = Circle(right, radius, -stride, int(360 / stride), start);
        EXPECT_GE(rightSteps, 13u) << "clockwise from " << start << " at " << radius << " by " << stride;
        EXPECT_LE(rightSteps, 18u);
      }
    }
  }
}

TEST(GestureEngine, OnePressCountsAtMostItsLimitAndOnlyTheWayOfTheCircle) {
  RGestureEngine left = Engine(RActivityType::eCircleLeft, 18);
  EXPECT_EQ(Circle(left, 40, 2, 360), 18u) << "two turns";
  RGestureEngine wrongWay = Engine(RActivityType::eCircleRight, 18);
  EXPECT_EQ(Circle(wrongWay, 40, 2, 180), 0u) << "a counter-clockwise turn for a clockwise circle";
}

// A press and moves of the given degrees along a circle of that radius around (300, 300), two turns the
// way of its mode: the degrees swept when the first step counted (-1: none), the steps counted, and
// whether the press ever went the wrong way.
struct CleanCircle {
  int firstStepAt = -1;
  unsigned steps = 0;
  bool toldWrongWay = false;
};
CleanCircle TwoTurns(RActivityType::EActivity mode, float radius, float speed, float start) {
  RGestureEngine engine = Engine(mode, 36);
  const float way = mode == RActivityType::eCircleLeft ? 1.0f : -1.0f;
  auto at = [&](float degrees) {
    const float r = degrees * 3.14159265f / 180;
    return TPoint(300 + int(std::lround(radius * std::cos(r))), 300 - int(std::lround(radius * std::sin(r))));
  };
  CleanCircle circle;
  engine.OnMouseDown(at(start));
  for (int move = 1; move <= int(720 / speed); ++move) {
    const unsigned added = engine.OnMouseMove(at(start + way * speed * float(move)));
    if (added && circle.firstStepAt < 0) circle.firstStepAt = int(speed * float(move));
    circle.steps += added;
    circle.toldWrongWay |= engine.mWrongWay;
  }
  return circle;
}

// 1,296 clean circles the right way (radius, degrees a move, 36 starts, either way round) count as the
// engine counted them before it told the wrong way: the first step by the degrees below, and two turns
// at least the steps below. No arrow shows. (Seen from a centre near the rim the angle may jump past the
// last step of a turn, after which the press counts no more: the 5-degree moves at 40 and 50 pixels.)
TEST(GestureEngine, ACleanCircleTheRightWayCountsItsFirstStepSoonAndShowsNoArrow) {
  struct Row {
    float radius, speed;
    int firstStepBy;
    unsigned twoTurns;
  };
  const Row rows[] = {{20, 2, 30, 34}, {20, 3, 30, 34}, {20, 5, 40, 33}, {25, 2, 28, 33}, {25, 3, 30, 33},
                      {25, 5, 50, 32}, {30, 2, 30, 33}, {30, 3, 30, 33}, {30, 5, 30, 33}, {40, 2, 42, 32},
                      {40, 3, 33, 32}, {40, 5, 30, 17}, {50, 2, 14, 33}, {50, 3, 18, 33}, {50, 5, 30, 17},
                      {60, 2, 18, 32}, {60, 3, 21, 32}, {60, 5, 25, 31}};
  for (const Row& row : rows) {
    for (float start = 0; start < 360; start += 10) {
      for (RActivityType::EActivity mode : {RActivityType::eCircleLeft, RActivityType::eCircleRight}) {
        const CleanCircle circle = TwoTurns(mode, row.radius, row.speed, start);
        const std::string name = std::to_string(int(row.radius)) + " px by " +
                                 std::to_string(int(row.speed)) + " degrees from " +
                                 std::to_string(int(start)) + ", mode " + std::to_string(mode);
        EXPECT_GE(circle.firstStepAt, 0) << name;
        EXPECT_LE(circle.firstStepAt, row.firstStepBy) << name;
        EXPECT_GE(circle.steps, row.twoTurns) << name;
        EXPECT_LE(circle.steps, 36u) << name;
        EXPECT_FALSE(circle.toldWrongWay) << name;
      }
    }
  }
}

// Such circles the other way round show the arrow within 300 degrees: the way is told once the pointer
// has wound well back around the middle of its path, which a hand's wobble does not do.
TEST(GestureEngine, ACleanCircleTheWrongWayIsTold) {
  for (float radius : {20.0f, 40.0f, 50.0f, 60.0f}) {
    for (float speed : {2.0f, 3.0f, 5.0f}) {
      for (float start = 0; start < 360; start += 10) {
        for (RActivityType::EActivity mode : {RActivityType::eCircleLeft, RActivityType::eCircleRight}) {
          RGestureEngine engine = Engine(mode, 36);
          const float degrees = mode == RActivityType::eCircleLeft ? -speed : speed;
          Circle(engine, radius, degrees, int(300 / speed), start);
          EXPECT_TRUE(engine.mWrongWay)
              << radius << " px by " << speed << " degrees from " << start << ", mode " << mode;
        }
      }
    }
  }
}

// A circle going round the other way is told while it does; a press that turns back, past a hand's
// wobble, is told too, counts nothing while it goes back, and counts on from where it was once it goes
// the right way again.
TEST(GestureEngine, GoingRoundTheWrongWayIsToldAndTheRightWayCountsOn) {
  RGestureEngine wrongWay = Engine(RActivityType::eCircleLeft, 100);
  EXPECT_EQ(Circle(wrongWay, 40, -3, 100), 0u);
  EXPECT_TRUE(wrongWay.mWrongWay);
  wrongWay.OnMouseUp({0, 0});
  EXPECT_FALSE(wrongWay.mWrongWay) << "the release ends it";

  RGestureEngine engine = Engine(RActivityType::eCircleLeft, 100);
  const unsigned forward = Circle(engine, 40, 3, 60);
  EXPECT_FALSE(engine.mWrongWay);
  const int counted = engine.mPosition;
  EXPECT_EQ(unsigned(counted), forward);
  auto at = [](float degrees) {
    const float r = degrees * 3.14159265f / 180;
    return TPoint(300 + int(std::lround(40 * std::cos(r))), 300 - int(std::lround(40 * std::sin(r))));
  };
  unsigned added = 0;
  for (float degrees = 177; degrees >= 117; degrees -= 3) added += engine.OnMouseMove(at(degrees));
  EXPECT_FALSE(engine.mWrongWay) << "60 degrees back is a wobble";
  for (float degrees = 114; degrees >= 27; degrees -= 3) added += engine.OnMouseMove(at(degrees));
  EXPECT_TRUE(engine.mWrongWay);
  EXPECT_EQ(added, 0u);
  for (float degrees = 30; degrees <= 300; degrees += 3) added += engine.OnMouseMove(at(degrees));
  EXPECT_FALSE(engine.mWrongWay);
  EXPECT_GE(added, 8u) << "the right way again: three quarters of a turn, less the turn that tells it and "
                          "the lead-in to its centre";
  EXPECT_EQ(engine.mPosition, counted + int(added));
}

// The centre lies inside the circle, a little way in from where it was found, whichever way it turns.
TEST(GestureEngine, TheCentreIsFoundInsideTheCircle) {
  for (float start : {0.0f, 90.0f, 180.0f, 270.0f}) {
    for (RActivityType::EActivity mode : {RActivityType::eCircleLeft, RActivityType::eCircleRight}) {
      RGestureEngine engine = Engine(mode, 100);
      Circle(engine, 50, mode == RActivityType::eCircleLeft ? 3.0f : -3.0f, 20, start);
      const float dx = float(engine.mCentre.x - 300), dy = float(engine.mCentre.y - 300);
      EXPECT_LT(std::sqrt(dx * dx + dy * dy), 45.0f) << start << " " << mode;
    }
  }
}

TEST(GestureEngine, CircleWithNoLimitCountsNothing) {
  RGestureEngine engine = Engine(RActivityType::eCircleLeft, 0);
  EXPECT_EQ(Circle(engine, 40, 2, 180), 0u);
}

TEST(GestureEngine, ReleaseForgetsTheCentre) {
  RGestureEngine engine = Engine(RActivityType::eCircleLeft, 18);
  Circle(engine, 40, 2, 10);
  engine.OnMouseUp({0, 0});
  EXPECT_EQ(engine.mCentre, TPoint(-1, -1));
  EXPECT_EQ(engine.mSampleCount, 0);
  EXPECT_FLOAT_EQ(engine.mBaseAngle, 0);
}

}  // namespace
