#pragma once

#include <memory>

#include "toolkit/gauge/gauge.h"

class TTexture;
class KDial;
TWindow* KDialDynamicCreate();

// A dial gauge: a needle image turned about a point of the window, from a minimum angle at position 0
// to a maximum angle at position 1.
class KDial : public KGauge {
  HM_CREATABLE_WINDOW(KDial, KGauge)

 public:
  static const float KDIAL_DEFAULT_MINROT;
  static const float KDIAL_DEFAULT_MAXROT;

  // Reads "center_x", "center_y", the needle's pivot "needle_regx", "needle_regy" (pixels from the
  // needle image's top-left corner), "minrot", "maxrot", "needle" and "startpos".
  void Init(TWindowStyle& style) override;
  void PostDraw() override;
  // Clamps to 0..1.
  void SetPos(float position) override;
  // 0 when the two end angles are equal.
  float GetPos() override;
  // Clamps to 0..1.
  virtual void SetAlpha(float alpha);

  float GetAngle() const { return mAngle; }
  float GetAlpha() const { return mAlpha; }

 protected:
  // The game's dials draw more around the needle from these.
  float mAngle = 0;
  int mCenterX = 0, mCenterY = 0;
  int mRegX = 0, mRegY = 0;  // the pivot relative to the needle image's centre
  float mMinRot = KDIAL_DEFAULT_MINROT;
  float mMaxRot = KDIAL_DEFAULT_MAXROT;
  std::shared_ptr<TTexture> mNeedleTexture;
  float mAlpha = 1;
};
