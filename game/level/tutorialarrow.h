#pragma once

#include <memory>

#include "core/rect.h"
#include "core/vec.h"

class TSprite;

// The arrow of a tutorial card that asks the player to press its step: the game's hint arrow in the
// step's top corner on the side of the screen's edge, where a bar's first step has no neighbour, pointing
// in at the step's picture. Whoever shows it sets its alpha.
class RTutorialArrow {
 public:
  // How far short of the picture's middle the arrow's point stops.
  static constexpr float kShortOfMiddle = 22;

  RTutorialArrow();

  // Places it on the step whose top left corner is on the screen there; a mirrored bar's steps have the
  // screen's edge on their right.
  void Place(const TPoint& step, bool mirrored);
  // Draws it inside 2D drawing, at its alpha; nothing when it is not placed or not seen.
  void Draw();
  float GetAlpha() const;
  void SetAlpha(float alpha);

  std::shared_ptr<TSprite> mSprite;
  bool mPlaced = false;
  TVec2 mPoint;      // where it points to: the middle of the step's picture
  float mAngle = 0;  // radians the way it points, from the right, turning down (y grows downwards)
};
