/*
 * Draws a bar with a sliding cursor and sizes the window to hold both. The textures decide the
 * sizes: SetBackground grows the window to the bar, SetCursor then leaves a cursor's width at each
 * side, and Draw places both sprites from the current window and texture sizes. Marks are children
 * of the bar sprite, so their positions are relative to it.
 */
#include "game/activity/cursor.h"

#include <algorithm>

#include "game/activity/spritepos.h"
#include "render/drawspec.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "sprite/sprite.h"
#include "window/windowstyle.h"

TWindow* RCursorDynamicCreate() {
  return new RCursor;
}

namespace {
constexpr int kMarkLayer = 10;

float Clamp01(float value) {
  return std::min(1.0f, std::max(0.0f, value));
}

unsigned WidthOf(const std::shared_ptr<TSprite>& sprite) {
  return sprite->GetTexture() ? sprite->GetTexture()->GetWidth() : 0;
}
}  // namespace

RCursor::RCursor() : mBackground(TSprite::Create(0)), mCursor(TSprite::Create(0)) {}

void RCursor::PostChildrenInit(TWindowStyle& style) {
  KGauge::PostChildrenInit(style);
  // The bar goes first, because SetCursor reads its width.
  SetBackground(TTexture::Get(style.GetString("background", str()), 0));
  SetCursor(TTexture::Get(style.GetString("cursor", str()), 0));
}

void RCursor::SetPos(float pos) {
  mPos = Clamp01(pos);
}

void RCursor::SetBackground(const std::shared_ptr<TTexture>& texture) {
  mBackground->SetTexture(texture);
  if (!texture) return;
  const TRect& rect = GetRect();
  SetWindowSize(std::max(unsigned(rect.Width()), texture->GetWidth()),
                std::max(unsigned(rect.Height()), texture->GetHeight()));
}

void RCursor::SetCursor(const std::shared_ptr<TTexture>& texture) {
  mCursor->SetTexture(texture);
  if (!texture) return;
  // A bar 200 wide and a cursor 20 wide give 240. Without a bar the window keeps its width unless
  // the cursor is wider.
  unsigned width = unsigned(GetRect().Width());
  if (texture->GetWidth() > width)
    width = texture->GetWidth();
  else if (mBackground->GetTexture())
    width = WidthOf(mBackground) + 2 * texture->GetWidth();
  SetWindowSize(width, std::max(unsigned(GetRect().Height()), texture->GetHeight()));
}

void RCursor::AddToBackground(const std::shared_ptr<TTexture>& texture, float fraction) {
  if (!texture) return;
  const float width = float(WidthOf(mBackground));
  std::shared_ptr<TSprite> mark = TSprite::Create(kMarkLayer, texture);
  // Measured from the bar's middle: on a bar 200 wide, a fraction of 0.25 gives -50.
  SetSpritePos(*mark, -width / 2 + Clamp01(fraction) * width, 0);
  mBackground->AddChild(mark);
}

void RCursor::Draw() {
  if (!mBackground->GetTexture() || !mCursor->GetTexture()) return;
  const TRect& rect = GetRect();
  SetSpritePos(*mBackground, float(rect.Width() / 2), float(rect.Height() / 2));
  // With a bar of 200 and a cursor of 20, x runs from 20 to 220, while the bar is centred at 120
  // in the window of 240.
  SetSpritePos(*mCursor, float(WidthOf(mCursor)) + float(WidthOf(mBackground)) * mPos,
               float(rect.Height() / 2));
  TBegin2d begin;
  const TDrawSpec spec(TVec2(0, 0), 1, 1, 0);
  mBackground->Draw(spec, -1);
  mCursor->Draw(spec, -1);
  begin.Done();
}
