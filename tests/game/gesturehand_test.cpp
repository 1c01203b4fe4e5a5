#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "game/activity/gestureengine.h"

// Circles as a hand draws them, fed to the gesture engine alone, in families of 1,296: radius 20, 40 and
// 80 pixels, 180, 450 and 900 degrees a second, every 5 degrees of start, either way round, with the
// mouse reported 125 or 60 times a second as a hand's mouse is, and 20 or 10 times as on a slow machine.
namespace {

constexpr double kPi = 3.14159265358979;

// How circles counted before the engine told the wrong way: the centre 10 pixels inside the rim from
// the first three samples that turn the way of the circle, a step for every 20 degrees from there, up
// to 60 degrees ahead. The steps a hand's circle should count at least.
class CountingBefore {
 public:
  CountingBefore(bool counterClockwise, int limit) : mSign(counterClockwise ? 1.0f : -1.0f), mLimit(limit) {}

  unsigned Move(const TPoint& point) {
    if (mPosition >= mLimit) return 0;
    if (!mCentreFound && !FindCentre(point)) return 0;
    const int angle = int(Angle(mCentre, point)), base = int(mBase);
    const int length = float(angle) >= mBase ? angle - base : angle - base + 360;
    const int next = mPosition * 20 % 360;
    if (length == 0 || length < next || length > next + 60) return 0;
    const int steps = (length - next) / 20 + 1;
    mPosition += steps;
    return unsigned(steps);
  }

 private:
  float Angle(const TPoint& from, const TPoint& to) const {
    const float dx = float(to.x - from.x), dy = float(to.y - from.y);
    if (dx == 0 && dy == 0) return 0;
    const float angle = std::acos(mSign * dx / std::sqrt(dx * dx + dy * dy)) * 57.295776f;
    return to.y > from.y ? 360 - angle : angle;
  }
  static float Distance(const TPoint& a, const TPoint& b) {
    return std::hypot(float(b.x - a.x), float(b.y - a.y));
  }
  bool FindCentre(const TPoint& point) {
    mSamples[mCount] = point;
    if (mCount < 2) {
      if (mCount == 0 || Distance(mSamples[0], point) > 3) ++mCount;
      return false;
    }
    if (Distance(mSamples[1], point) <= 3) return false;
    const float behind = Angle(mSamples[1], mSamples[0]), ahead = Angle(mSamples[1], point);
    const float turn = behind > ahead ? behind - ahead : behind + 360 - ahead;
    if (turn <= 0 || turn > 180) return false;
    const float middle = (turn * 0.5f + ahead) * 0.017453292f;
    mCentre = TPoint(mSamples[1].x + int(mSign * std::cos(middle) * 10),
                     mSamples[1].y - int(std::sin(middle) * 10));
    mBase = Angle(mCentre, point);
    mCentreFound = true;
    return true;
  }

  float mSign;
  int mLimit, mPosition = 0, mCount = 0;
  TPoint mSamples[3], mCentre;
  bool mCentreFound = false;
  float mBase = 0;
};

// A fixed sequence of numbers for each circle (splitmix64).
struct Numbers {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Unit() { return double(Next() >> 11) / 9007199254740992.0; }
};

// A hand's faults, in pixels: its circle's centre drifts so far over two turns, it presses so far off the
// circle and goes straight to it, it trembles so far, and every report jumps up to so far.
struct Family {
  const char* name;
  double drift, off, tremor;
  int jitter;
};

struct Drawn {
  unsigned steps = 0, stepsBefore = 0;
  bool arrowRaised = false, arrowAtEnd = false;
};

// Two turns around (300, 300), the way of the engine's mode or the other way, reported at that rate.
Drawn Draw(const Family& family, double radius, double speed, double start, bool counterClockwise,
           bool rightWay, double rate) {
  Numbers numbers{uint64_t(radius) * 1000003 + uint64_t(speed) * 1009 + uint64_t(start) * 7 +
                  (counterClockwise ? 1 : 0) +
                  uint64_t(family.drift + 3 * family.off + 7 * family.tremor + 11 * family.jitter) * 99991};
  const double way = counterClockwise == rightWay ? 1 : -1;
  const double turns = 720 / speed;  // seconds
  const double drift = numbers.Unit() * 2 * kPi, off = numbers.Unit() * 2 * kPi;
  double frequency[4], phase[4];
  for (int i = 0; i < 4; ++i) {
    frequency[i] = 3 + 6 * numbers.Unit();  // a hand's tremor, 3 to 9 times a second
    phase[i] = numbers.Unit() * 2 * kPi;
  }
  // A press off the circle goes straight to it, at the circle's own speed, then round.
  const double lead = family.off / (radius * speed * kPi / 180);
  const double startX = 300 + radius * std::cos(start * kPi / 180),
               startY = 300 - radius * std::sin(start * kPi / 180);
  auto at = [&](double t) {
    double x, y;
    if (t < lead) {
      const double pressX = startX + family.off * std::cos(off), pressY = startY + family.off * std::sin(off);
      x = pressX + (startX - pressX) * t / lead;
      y = pressY + (startY - pressY) * t / lead;
    } else {
      const double angle = (start + way * speed * (t - lead)) * kPi / 180;
      x = 300 + radius * std::cos(angle);
      y = 300 - radius * std::sin(angle);
      x += family.drift * (t - lead) / turns * std::cos(drift);
      y += family.drift * (t - lead) / turns * std::sin(drift);
    }
    x += family.tremor * (0.6 * std::sin(2 * kPi * frequency[0] * t + phase[0]) +
                          0.4 * std::sin(2 * kPi * frequency[1] * t + phase[1]));
    y += family.tremor * (0.6 * std::sin(2 * kPi * frequency[2] * t + phase[2]) +
                          0.4 * std::sin(2 * kPi * frequency[3] * t + phase[3]));
    return TPoint(int(std::lround(x)), int(std::lround(y)));
  };

  RGestureEngine engine(nullptr);
  engine.mMode = counterClockwise ? RActivityType::eCircleLeft : RActivityType::eCircleRight;
  engine.mMaxGesture = 36;
  CountingBefore before(counterClockwise, 36);
  engine.OnMouseDown(at(0));
  Drawn drawn;
  const int reports = int((turns + lead) * rate);
  for (int report = 1; report <= reports; ++report) {
    TPoint point = at(report / rate);
    if (family.jitter > 0) {
      const uint64_t span = uint64_t(2 * family.jitter + 1);
      point.x += int(numbers.Next() % span) - family.jitter;
      point.y += int(numbers.Next() % span) - family.jitter;
    }
    drawn.steps += engine.OnMouseMove(point);
    drawn.stepsBefore += before.Move(point);
    drawn.arrowRaised |= engine.mWrongWay;
  }
  drawn.arrowAtEnd = engine.mWrongWay;
  return drawn;
}

struct Tally {
  int circles = 0, arrows = 0, countedOtherwise = 0, arrowsDropped = 0;
  double steps = 0, stepsBefore = 0;
};

Tally DrawFamily(const Family& family, bool rightWay, double rate) {
  Tally tally;
  for (double radius : {20, 40, 80}) {
    for (double speed : {180, 450, 900}) {
      for (int start = 0; start < 360; start += 5) {
        for (bool counterClockwise : {true, false}) {
          const Drawn drawn = Draw(family, radius, speed, start, counterClockwise, rightWay, rate);
          ++tally.circles;
          tally.arrows += drawn.arrowRaised;
          tally.arrowsDropped += drawn.arrowRaised && !drawn.arrowAtEnd;
          tally.countedOtherwise += drawn.steps != drawn.stepsBefore;
          tally.steps += drawn.steps;
          tally.stepsBefore += drawn.stepsBefore;
        }
      }
    }
  }
  return tally;
}

constexpr double kRates[] = {125, 60, 20, 10};

std::string Named(const Family& family, double rate) {
  return std::string(family.name) + " at " + std::to_string(int(rate)) + " reports a second";
}

// Clean circles the right way count exactly as before and never raise the arrow.
TEST(GestureHand, CleanCirclesTheRightWayCountAsBefore) {
  for (double rate : kRates) {
    const Family clean{"clean", 0, 0, 0, 0};
    const Tally tally = DrawFamily(clean, true, rate);
    EXPECT_EQ(tally.arrows, 0) << Named(clean, rate);
    EXPECT_EQ(tally.countedOtherwise, 0) << Named(clean, rate);
  }
}

// A real hand's circles the right way raise the arrow in at most 1 in 100 of each family (none, as
// measured; all three faults at once a few in a thousand) and count on average at least as many steps
// as before.
TEST(GestureHand, AHandsCirclesTheRightWayRaiseNoArrow) {
  const Family families[] = {{"a centre drifting 40 px over two turns", 40, 0, 0, 0},
                             {"a press 30 px off the circle", 0, 30, 0, 0},
                             {"a tremor of 5 px", 0, 0, 5, 0},
                             {"all three at once", 40, 30, 5, 0}};
  for (double rate : kRates) {
    for (const Family& family : families) {
      const Tally tally = DrawFamily(family, true, rate);
      EXPECT_LE(tally.arrows * 100, tally.circles) << Named(family, rate);
      EXPECT_GE(tally.steps, tally.stepsBefore) << Named(family, rate);
    }
  }
}

// Harsher than a hand, a tremor of 8 pixels and a jitter of 3 on every report raise it in at most 1 in
// 100 too (a few in a thousand). A circle that raised it counts a few steps fewer.
TEST(GestureHand, AShakierHandsCirclesTheRightWayRaiseItRarely) {
  const Family families[] = {{"a tremor of 8 px", 0, 0, 8, 0}, {"a jitter of 3 px", 0, 0, 0, 3}};
  for (double rate : kRates) {
    for (const Family& family : families) {
      const Tally tally = DrawFamily(family, true, rate);
      EXPECT_LE(tally.arrows * 100, tally.circles) << Named(family, rate);
      EXPECT_GE(tally.steps, tally.stepsBefore * 0.99) << Named(family, rate);
    }
  }
}

// Every circle of two turns the other way raises the arrow and keeps it up, clean or by a hand.
TEST(GestureHand, CirclesTheWrongWayRaiseTheArrow) {
  const Family families[] = {{"clean", 0, 0, 0, 0},
                             {"a centre drifting 40 px over two turns", 40, 0, 0, 0},
                             {"a tremor of 5 px", 0, 0, 5, 0}};
  for (double rate : kRates) {
    for (const Family& family : families) {
      const Tally tally = DrawFamily(family, false, rate);
      EXPECT_EQ(tally.arrows, tally.circles) << Named(family, rate);
      EXPECT_EQ(tally.arrowsDropped, 0) << Named(family, rate);
    }
  }
}

}  // namespace
