/*
 * Draws one texture as a window and keeps the window's size and opaque flag in step with how the
 * picture is shown. Init turns the style's keys into draw and texture flags, loads the picture and
 * passes it to SetTexture, which fits the window to it. Changes to the picture, alpha, mirroring
 * or turn end by invalidating the screen, and Draw reads the stored state when the window is next
 * painted.
 */
#include "widget/image.h"

#include "render/drawspec.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "window/windowmanager.h"
#include "window/windowstyle.h"

namespace {

constexpr float kQuarterTurn = 1.5707964f;

}  // namespace

TWindow* TImageDynamicCreate() {
  return new TImage(true);
}

TImage::TImage(bool cached) {
  AddFlags(cached ? kFlagOpaque | kFlagCachedDrawing : kFlagOpaque);
}

void TImage::Init(TWindowStyle& style) {
  const str image = style.GetString("image", "");
  const str mask = style.GetString("mask", "");
  const float scale = float(style.GetNumber("scale", 1.0));
  const bool alpha = style.GetBool("alpha", false);
  const bool mipmap = style.GetBool("mipmap", false);
  // These keys only add bits: a false or absent key leaves a mirroring or turn that was set before
  // Init.
  if (style.GetBool("hflip", false)) mDrawFlags |= TDrawSpec::kMirrorHorizontal;
  if (style.GetBool("vflip", false)) mDrawFlags |= TDrawSpec::kMirrorVertical;
  if (style.GetBool("rotate", false)) mRotate = true;

  unsigned textureFlags = mipmap ? unsigned(TTexture::kGetMipmap) : 0;
  if (alpha) {
    // What lies behind has to show through the picture's own alpha, so the window stops being
    // opaque although mAlpha stays 1.
    SetFlags(GetFlags() & ~kFlagOpaque);
    textureFlags |= TTexture::kGetAlpha;
  }
  std::shared_ptr<TTexture> texture;
  if (!image.empty()) {
    texture =
        mask.empty() ? TTexture::Get(image, textureFlags) : TTexture::GetMerged(image, mask, textureFlags);
  }
  // This must come before TWindow::Init: the fitted size is a default that the style's geometry
  // may replace.
  SetTexture(std::move(texture), scale);
  TWindow::Init(style);
}

void TImage::SetTexture(std::shared_ptr<TTexture> texture, float scale) {
  mTexture = std::move(texture);
  mScale = scale;
  FitToTexture();
  // Fitting a picture weighs the image's cover again; without one it covers nothing.
  if (!mTexture) UpdateOpacity(true);
  Redraw();
}

void TImage::SetAlpha(float alpha) {
  mAlpha = alpha;
  SetFlags(alpha == 1.0f ? GetFlags() | kFlagOpaque : GetFlags() & ~kFlagOpaque);
  Redraw();
}

void TImage::SetDrawFlags(uint32_t flags) {
  mDrawFlags = flags;
  Redraw();
}

void TImage::SetRotate(bool rotate) {
  if (rotate == mRotate) return;
  mRotate = rotate;
  FitToTexture();
  Redraw();
}

void TImage::FitToTexture() {
  if (!mTexture) return;
  // Adding 0.5 rounds to the nearest pixel: 33 pixels at scale 0.5 give 16.5, then 17.
  const auto width = uint32_t(float(mTexture->GetWidth()) * mScale + 0.5f);
  const auto height = uint32_t(float(mTexture->GetHeight()) * mScale + 0.5f);
  if (mRotate) {
    // A quarter turn exchanges the sides: a 100 by 40 picture needs a window 40 wide and 100 high.
    SetWindowSize(height, width);
  } else {
    SetWindowSize(width, height);
  }
}

void TImage::Redraw() {
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
}

void TImage::OnParentModalPopped() {
  // Only the reference is dropped; the window keeps its size, and Draw returns early from now on.
  mTexture.reset();
}

bool TImage::CoversItsRect() const {
  return mTexture && TWindow::CoversItsRect();
}

void TImage::Draw() {
  if (!mTexture) return;
  TBegin2d begin;
  TDrawSpec spec(TVec2(0, 0), mAlpha, mScale, mDrawFlags | TDrawSpec::kUseCentre);
  if (mRotate) {
    // The bottom-left corner stays at the origin while the picture turns about it.
    spec.mCentre = TVec2(0, float(mTexture->GetHeight()));
    spec.mMatrix.Rotate(kQuarterTurn);
  }
  mTexture->DrawSprite(spec);
  begin.Done();
}
