#include "toolkit/frame/split9.h"

#include <algorithm>
#include <array>

#include "render/drawspec.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "sprite/sprite.h"
#include "toolkit/util/util.h"
#include "window/window.h"
#include "window/windowstyle.h"

namespace {

// The edges of the three slices along one side of that length, cut first and second from its two ends.
// The cuts stay inside it; cuts that cross meet in the middle of their overlap.
std::array<int, 4> SliceEdges(int length, int first, int second) {
  length = std::max(length, 0);
  int near = std::clamp(first, 0, length), far = length - std::clamp(second, 0, length);
  if (near > far) near = far = (near + far) / 2;
  return {0, near, far, length};
}

}  // namespace

KSplit9::KSplit9(TWindow* window) : mRootSprite(TSprite::Create(0)), mWindow(window) {}

KSplit9::~KSplit9() = default;

void KSplit9::Initialize(TWindowStyle& style) {
  mX1 = style.GetInt("x1", 0);
  mX2 = style.GetInt("x2", 0);
  mY1 = style.GetInt("y1", 0);
  mY2 = style.GetInt("y2", 0);
  mPadding = style.GetInt("padding", 0);
  InitializeSize(style);
  const str image = style.GetString("image", "");
  mTexture = image.empty() ? nullptr : TTexture::Get(image, 0);
  AddSprites();
}

void KSplit9::AddSprites() {
  if (!mTexture) return;
  // Column and row edges in the image and in the window.
  const auto sx = SliceEdges(int(mTexture->GetWidth()), mX1, mX2);
  const auto sy = SliceEdges(int(mTexture->GetHeight()), mY1, mY2);
  const auto dx = SliceEdges(mWindow->GetWindowWidth(), mX1, mX2);
  const auto dy = SliceEdges(mWindow->GetWindowHeight(), mY1, mY2);
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      AddSprite(TRect(sx[column], sy[row], sx[column + 1], sy[row + 1]),
                TRect(dx[column], dy[row], dx[column + 1], dy[row + 1]));
}

void KSplit9::AddSprite(const TRect& source, const TRect& destination) {
  // A slice with no area in the image would scale by a division by zero, one with none in the window
  // would draw nothing or mirrored.
  if (source.Width() <= 0 || source.Height() <= 0 || destination.Width() <= 0 || destination.Height() <= 0)
    return;
  std::shared_ptr<TSprite> slice = TSprite::Create(0);
  slice->SetTexture(mTexture);
  TMat3 scale;
  scale.Scale(float(destination.Width()) / float(source.Width()),
              float(destination.Height()) / float(source.Height()));
  TDrawSpec& spec = slice->mDrawSpec;
  // The slice is drawn centred on its origin: its corner goes to the origin, then it is stretched.
  spec.mMatrix = RUtil::Translation(float(source.Width()) / 2, float(source.Height()) / 2) * scale *
                 RUtil::Translation(float(destination.left), float(destination.top));
  spec.mFlags |= TDrawSpec::kUseSourceRect;
  spec.mSourceRect = source;
  mRootSprite->AddChild(slice);
}

TRect KSplit9::GetInnerRect() const {
  return TRect(mX1 - mPadding, mY1 - mPadding, mWindow->GetWindowWidth() - mX2 + mPadding,
               mWindow->GetWindowHeight() - mY2 + mPadding);
}

void KSplit9::DrawFrame() {
  TBegin2d scope;
  mRootSprite->Draw(TDrawSpec(TVec2(), 1, 1, 0), -1);
  scope.Done();
}
