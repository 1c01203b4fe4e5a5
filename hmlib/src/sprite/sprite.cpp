/*
 * Keeps a tree of sprites sorted by layer and walks it to draw or to measure. Each walk composes
 * the sprite's spec with its parent's, hands the result down and lowers the depth by one, so a
 * negative depth never meets the stop at 0. Adding a child or changing its layer re-sorts the
 * list, because Draw relies on ascending layers.
 */
#include "sprite/sprite.h"

#include <algorithm>
#include <cstdint>

#include "render/texture.h"

namespace {

constexpr int32_t kNoBounds = 10000000;

bool InFront(const std::shared_ptr<TSprite>& child) {
  return child->GetLayer() >= 0;
}

}  // namespace

std::shared_ptr<TSprite> TSprite::Create(int layer, const std::shared_ptr<TTexture>& texture) {
  std::shared_ptr<TSprite> sprite(new TSprite(layer));
  // Called on the finished object, so that an override of SetTexture in a derived class can run.
  if (texture) sprite->SetTexture(texture);
  return sprite;
}

TSprite::~TSprite() {
  // Children held elsewhere outlive this sprite and must not keep a pointer to it.
  for (const std::shared_ptr<TSprite>& child : mChildren) child->mParent = nullptr;
}

void TSprite::SetTexture(const std::shared_ptr<TTexture>& texture) {
  mTexture = texture;
}

void TSprite::SetLayer(int layer) {
  if (layer == mLayer) return;
  mLayer = layer;
  if (mParent) mParent->ResortSprites();
}

void TSprite::AddChild(const std::shared_ptr<TSprite>& child) {
  if (child->mParent == this) return;
  // The old parent may hold the last other reference: the argument keeps the child alive meanwhile.
  if (child->mParent) child->mParent->RemoveChild(child);
  mChildren.push_back(child);
  ResortSprites();
  child->mParent = this;
}

bool TSprite::RemoveChild(const std::shared_ptr<TSprite>& child) {
  auto found = std::find(mChildren.begin(), mChildren.end(), child);
  if (found == mChildren.end()) return false;
  // Cleared before the erase: child may refer to the list's own entry, which the erase overwrites.
  child->mParent = nullptr;
  mChildren.erase(found);
  return true;
}

void TSprite::RemoveChildren() {
  for (const std::shared_ptr<TSprite>& child : mChildren) child->mParent = nullptr;
  mChildren.clear();
}

void TSprite::ResortSprites() {
  std::stable_sort(mChildren.begin(), mChildren.end(),
                   [](const std::shared_ptr<TSprite>& a, const std::shared_ptr<TSprite>& b) {
                     return a->mLayer < b->mLayer;
                   });
}

void TSprite::Draw(const TDrawSpec& parent, int depth) {
  if (!mVisible) return;
  const TDrawSpec spec = mDrawSpec.ComposedWith(parent);
  auto child = mChildren.begin();
  if (depth != 0) {
    // Stops at the first child on layer 0 or above; the loop after the texture goes on from there.
    for (; child != mChildren.end() && !InFront(*child); ++child) (*child)->Draw(spec, depth - 1);
  }
  if (mTexture) mTexture->DrawSprite(spec);
  if (depth == 0) return;
  for (; child != mChildren.end(); ++child) (*child)->Draw(spec, depth - 1);
}

TRect TSprite::GetRect(const TDrawSpec& parent, int depth) {
  const TDrawSpec spec = mDrawSpec.ComposedWith(parent);
  TRect bounds(kNoBounds, kNoBounds, -kNoBounds, -kNoBounds);
  if (mTexture) {
    const bool useSource = spec.mFlags & TDrawSpec::kUseSourceRect;
    const float width = useSource ? float(spec.mSourceRect.right) : float(mTexture->GetWidth());
    const float height = useSource ? float(spec.mSourceRect.bottom) : float(mTexture->GetHeight());
    const TVec2 corner =
        mDrawSpec.mFlags & TDrawSpec::kUseCentre ? -spec.mCentre : TVec2(-width * 0.5f, -height * 0.5f);
    // A 100 by 50 texture without its own centre spans (-50, -25) to (50, 25); a quarter turn
    // makes that (-25, -50) to (25, 50), so all four corners are transformed.
    const TVec2 corners[4] = {corner, corner + TVec2(width, 0), corner + TVec2(0, height),
                              corner + TVec2(width, height)};
    float left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i) {
      const TVec2 p = corners[i] * spec.mMatrix;
      // The first corner seeds the limits; starting from 0 would pull the origin into the bounds.
      left = i == 0 ? p.x : std::min(left, p.x);
      right = i == 0 ? p.x : std::max(right, p.x);
      top = i == 0 ? p.y : std::min(top, p.y);
      bottom = i == 0 ? p.y : std::max(bottom, p.y);
    }
    bounds = TRect(int32_t(left), int32_t(top), int32_t(right), int32_t(bottom));
  }
  if (depth != 0) {
    for (const std::shared_ptr<TSprite>& child : mChildren)
      bounds.Union(bounds, child->GetRect(spec, depth - 1));
  }
  return bounds;
}
