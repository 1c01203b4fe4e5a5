/*
 * Forwards each operation a rule may perform on its picture to one shared animated sprite, and
 * keeps no state of its own beside that pointer.
 */
#include "game/activity/rulesprite.h"

#include "sprite/animatedsprite.h"

bool RAnimatedRuleSprite::IsVisible() const {
  return mSprite->mVisible;
}

void RAnimatedRuleSprite::SetVisible(bool visible) {
  mSprite->SetVisible(visible);
}

int RAnimatedRuleSprite::GetCurrentFrame() const {
  return mSprite->GetCurrentFrame();
}

void RAnimatedRuleSprite::SetCurrentFrame(int frame) {
  mSprite->SetCurrentFrame(frame);
}

int RAnimatedRuleSprite::GetNumFrames() const {
  return mSprite->GetNumFrames();
}

bool RAnimatedRuleSprite::HasFrames() const {
  return mSprite->GetAnimatedTexture() != nullptr;
}

void RAnimatedRuleSprite::SetAlpha(float alpha) {
  mSprite->SetAlpha(alpha);
}

void RAnimatedRuleSprite::SetX(float x) {
  // Writes the horizontal translation straight into the matrix, leaving rotation, scale and the
  // vertical position as they are; SetY does the same for the other axis.
  mSprite->mDrawSpec.mMatrix(2, 0) = x;
}

void RAnimatedRuleSprite::SetY(float y) {
  mSprite->mDrawSpec.mMatrix(2, 1) = y;
}

void RAnimatedRuleSprite::Play(const str& function) {
  mSprite->Play(function);
}

bool RAnimatedRuleSprite::IsDone() const {
  return mSprite->IsDone(-1);
}

bool RAnimatedRuleSprite::IsPlaying() const {
  return mSprite->IsPlaying(-1);
}
