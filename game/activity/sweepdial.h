#pragma once

#include <memory>
#include <vector>

#include "core/vec.h"
#include "render/vertexset.h"
#include "toolkit/gauge/dial.h"

class TTexture;

class KSweepDial;
TWindow* KSweepDialDynamicCreate();

// A dial whose needle also uncovers a picture: a fan of triangles from the dial's centre to the window's
// edge, from the needle's starting angle to where it stands now. The danger zone's timer is one.
class KSweepDial : public KDial {
  HM_CREATABLE_WINDOW(KSweepDial, KDial)

 public:
  // The style's "sweep" picture and "numsegments", then the first sweep from the needle's angle.
  void PostChildrenInit(TWindowStyle& style) override;
  // The sweep under the needle, unless the dial stands at 0.
  void PostDraw() override;
  // Moves the needle and the sweep's end with it.
  void SetPos(float position) override;

  // The fan from the start angle to the end angle and a little beyond, at most numsegments - 1
  // triangles.
  void UpdateSegments();
  // Where the ray from the centre at the angle (0 up, growing clockwise) leaves the window.
  TVec2 ThetaToWindow(float theta) const;
  // The picture's coordinates of a window point.
  TVec2 WindowToTexture(const TVec2& point) const;

  int GetUsedSegments() const { return mUsedSegments; }
  const std::vector<TLitVert>& GetVerts() const { return mVerts; }

 private:
  int mNumSegments = 32;
  int mUsedSegments = 0;
  float mStartAngle = 0, mEndAngle = 0;
  std::vector<TLitVert> mVerts;          // the rim, then the centre
  std::vector<unsigned short> mIndices;  // triangle i: (centre, i, i + 1)
  bool mReady = false;
  std::shared_ptr<TTexture> mSweep;
  float mAspect = 1;
  int mWidth = 0, mHeight = 0;
};
