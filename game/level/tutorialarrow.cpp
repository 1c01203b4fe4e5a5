#include "game/level/tutorialarrow.h"

#include <cmath>

#include "core/mat.h"
#include "game/activity/gesture.h"
#include "render/drawspec.h"
#include "render/texture.h"
#include "sprite/sprite.h"

namespace {
constexpr const char* kPicture = "gfx/minigame_hintarrow";
// From the picture's middle to the arrow's centre: half the arrow's length, and the way short.
constexpr float kHalfLength = 28;
constexpr float kDown = 0.7853982f;  // 45 degrees
}  // namespace

RTutorialArrow::RTutorialArrow() : mSprite(TSprite::Create(0, TTexture::Get(kPicture, 0))) {
  SetAlpha(0);
}

float RTutorialArrow::GetAlpha() const {
  return mSprite->mDrawSpec.mAlpha;
}

void RTutorialArrow::SetAlpha(float alpha) {
  mSprite->mDrawSpec.mAlpha = alpha;
}

void RTutorialArrow::Place(const TPoint& step, bool mirrored) {
  mPoint = TVec2(float(step.x) + RGesture::kOverlayX, float(step.y) + RGesture::kOverlayY);
  // Down and in, from the corner on the edge's side.
  mAngle = mirrored ? 3.1415927f - kDown : kDown;
  const float back = kShortOfMiddle + kHalfLength;
  TMat3 matrix;
  matrix.Rotate(mAngle);
  matrix(2, 0) = mPoint.x - std::cos(mAngle) * back;
  matrix(2, 1) = mPoint.y - std::sin(mAngle) * back;
  mSprite->mDrawSpec.mMatrix = matrix;
  mPlaced = true;
}

void RTutorialArrow::Draw() {
  if (!mPlaced || GetAlpha() <= 0) return;
  mSprite->Draw(TDrawSpec(TVec2(0, 0), 1, 1, 0), -1);
}
