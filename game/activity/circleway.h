#pragma once

#include "core/rect.h"

// Tells which way a press goes round, apart from the counting of its steps: by the pointer's winding
// around the middle of its last turn (the centroid of that stretch of its path). A hand's drift, tremor
// or a press beside the circle moves that middle only a little and winds back only by a bounded angle,
// where a circle the other way winds back without end. Coordinates are window coordinates, y downwards.
class RCircleWay {
 public:
  // Degrees wound back from the furthest point forward that tell the wrong way, and forward again from
  // the furthest point back that tell the right way again.
  static constexpr float kTurnBackLimit = 150, kTurnOnLimit = 60;

  // A press at the point.
  void Start(const TPoint& point);
  // The next position of the press, for a circle counter-clockwise on the screen or clockwise; whether it
  // now goes the wrong way.
  bool Follow(const TPoint& point, bool counterClockwise);
  // The middle of the press's last turn, as near as a pixel.
  TPoint Middle() const;

 private:
  struct Sample {
    float x, y;
    float winding;  // when the pointer was here
  };
  // Enough for a turn in short strides; a longer turn keeps every other sample.
  static constexpr int kCapacity = 64;

  const Sample& At(int index) const { return mPath[(mFirst + index) % kCapacity]; }
  void Append(float x, float y);
  // Keeps every other sample, the newest among them.
  void Thin();
  void FindMiddle();
  void Judge(float winding);

  Sample mPath[kCapacity] = {};
  int mFirst = 0, mCount = 0;
  float mMiddleX = 0, mMiddleY = 0;
  float mWinding = 0;  // degrees wound counter-clockwise since the press, around the middles seen
  // The winding the way of the circle at its furthest forward, or furthest back while the press goes the
  // wrong way.
  float mFurthest = 0;
  bool mWrongWay = false;
};
