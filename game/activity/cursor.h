#pragma once

#include <memory>

#include "toolkit/gauge/gauge.h"

class TSprite;
class TTexture;

class RCursor;
TWindow* RCursorDynamicCreate();

// An activity's progress gauge: a bar picture with a cursor sliding from its left end (0) to its right
// end (1), and marks along the bar.
class RCursor : public KGauge {
  HM_CREATABLE_WINDOW(RCursor, KGauge)

 public:
  RCursor();

  // The style's "background" and "cursor" pictures.
  void PostChildrenInit(TWindowStyle& style) override;
  void Draw() override;
  // Clamped to 0..1.
  void SetPos(float pos) override;
  float GetPos() override { return mPos; }

  // The window grows to the picture; it never shrinks.
  void SetBackground(const std::shared_ptr<TTexture>& texture);
  // The window becomes as wide as the bar plus two cursors, so the cursor spans the bar.
  void SetCursor(const std::shared_ptr<TTexture>& texture);
  // A mark at the fraction of the bar, from its left end.
  void AddToBackground(const std::shared_ptr<TTexture>& texture, float fraction);

  float mPos = 0;
  std::shared_ptr<TSprite> mBackground;
  std::shared_ptr<TSprite> mCursor;
};
