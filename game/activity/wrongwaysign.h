#pragma once

#include <cstdint>
#include <memory>

class TSprite;

// The sign that a circle goes the wrong way: the activity's direction arrow again, in the alert red, over
// the activity. It comes up at once while the player's circle turns the other way, pulses, and fades
// away once the circle turns the right way (or the press ends). Times are the activity's clock.
class RWrongWaySign {
 public:
  static constexpr uint32_t kRiseTime = 120, kFadeTime = 300, kPulsePeriod = 640;

  RWrongWaySign();

  // Takes the picture, place, turn and flips of the arrow it repeats.
  void Follow(const TSprite& arrow);
  // Whether the circle now goes the wrong way, at that time.
  void Update(bool wrongWay, uint32_t now);
  // The alpha at that time; 0 once it has faded away.
  float GetAlpha(uint32_t now) const;
  // Draws it at that time in the activity's 2D drawing scope; nothing while it is not shown.
  void Draw(uint32_t now);

  bool mWrongWay = false;
  uint32_t mChangedAt = 0;
  float mChangedFrom = 0;  // the alpha when it last changed way
  std::shared_ptr<TSprite> mSprite;
};
