/*
 * Replaces the top modal window by a texture of it and draws that texture with changing alpha. The
 * constructor takes the picture first and only then clears the window's flags; a listener
 * registered with the platform takes it again when asked. Draw and TakePicture look the window up
 * on the modal stack before they touch it, since it may be gone before the fade ends.
 */
#include "toolkit/transition/crossfade.h"

#include <algorithm>

#include "platform/platform.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "toolkit/util/util.h"
#include "window/windowmanager.h"

namespace {

const TColor kWhite(1, 1, 1, 1);

}  // namespace

RCrossFade::RCrossFade(int type, const str& luaString, bool fadeIn)
    : ROverlay(type, luaString), mFadeIn(fadeIn), mModal(nullptr), mRefresh(new RCrossFadeRefresh(this)) {
  mDuration = 250;
  if (TWindowManager* manager = TWindowManager::GetInstance()) mModal = manager->GetTopModalWindow();
  if (mModal) {
    mTexture = RUtil::WindowToTexture(mModal, true, kWhite);
    mModal->SetFlags(0);
  }
  if (TPlatform* platform = TPlatform::GetInstance()) platform->AdoptTextureRefreshListener(mRefresh);
}

RCrossFade::~RCrossFade() {
  TPlatform* platform = TPlatform::GetInstance();
  // A false return means the listener is not ours to delete.
  if (!platform || platform->OrphanTextureRefreshListener(mRefresh)) delete mRefresh;
}

TModalWindow* RCrossFade::LiveModal() const {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (!mModal || !manager) return nullptr;
  const std::list<TModalWindow*>& stack = manager->GetModalStack();
  // Compares pointer values only, so a window that was already deleted is not read.
  return std::find(stack.begin(), stack.end(), mModal) != stack.end() ? mModal : nullptr;
}

void RCrossFade::TakePicture() {
  TModalWindow* modal = LiveModal();
  if (!modal) return;
  modal->SetFlags(kFlagVisible);
  mTexture = RUtil::WindowToTexture(modal, true, kWhite);
  modal->SetFlags(0);
}

void RCrossFade::Draw() {
  ROverlay::Draw();
  const float progress = GetProgress();
  TModalWindow* modal = LiveModal();
  if (modal && mTexture) {
    const TRect& rect = modal->GetRect();
    // The middle of the window: left 100 and right 300 give x 200.
    const float x = float(rect.left + (rect.right - rect.left) / 2);
    const float y = float(rect.top + (rect.bottom - rect.top) / 2);
    TBegin2d scope;
    mTexture->DrawSprite(x, y, mFadeIn ? progress : 1 - progress, 1, 0, 0);
    scope.Done();
  }
  if (int32_t(mRunningTime) >= mDuration) mDone = true;
  // Null when the window has left the stack, so nothing is shown again then.
  if (mDone && mFadeIn && modal) modal->SetFlags(kFlagVisible);
}

bool RCrossFadeRefresh::DoTask() {
  mFade->TakePicture();
  return true;
}
